// The modal panel of export settings: ratios, frame colour and the two switches.
import { dropletIcon, paletteIcon, pipetteIcon, rectangleHorizontalIcon, rectangleVerticalIcon } from '../../assets/icons/index';
import { calculateRatio } from '../../lib/pipeline/imageProcessor';
import { getAppState, subscribeState, updateProcessingOptions } from '../../lib/store/appState';
import { Component } from '../base/Component';
import { elementById } from '../base/elementById';
import { initColorPicker } from './color-picker';
import { isStorableHex } from './settings-hex';
import { pickerPositionFor } from './settings-placement';

function pickerPart(picker: HTMLElement, className: string): HTMLElement {
  const part = picker.querySelector<HTMLElement>(`.${className}`);
  if (!part) throw new Error(`Colour picker part not found: .${className}`);
  return part;
}

export class ExportSettingsComponent extends Component {
  private ivw!: HTMLInputElement;
  private ivh!: HTMLInputElement;
  private ihw!: HTMLInputElement;
  private ihh!: HTMLInputElement;
  private fcs!: HTMLElement;
  private fch!: HTMLInputElement;
  private chb!: HTMLInputElement;
  private chm!: HTMLInputElement;
  private closeBtn!: HTMLButtonElement;
  private ccp!: HTMLElement;

  init(): void {
    this.ivw = this.$<HTMLInputElement>('#input-vertical-w');
    this.ivh = this.$<HTMLInputElement>('#input-vertical-h');
    this.ihw = this.$<HTMLInputElement>('#input-horizontal-w');
    this.ihh = this.$<HTMLInputElement>('#input-horizontal-h');
    this.fcs = this.$('#frame-color-swatch');
    this.fch = this.$<HTMLInputElement>('#frame-color-hex');
    this.chb = this.$<HTMLInputElement>('#check-blur');
    this.chm = this.$<HTMLInputElement>('#check-master');
    this.closeBtn = this.$<HTMLButtonElement>('#closeExportSettingsBtn');
    this.ccp = elementById('custom-color-picker');
    this.loadIcons();
    this.initPicker();
    this.attachEvents();
    subscribeState(() => this.render());
  }

  override render(): void {
    const { frameColor, useBlurredBackground, useMasterColor } = getAppState().processingOptions;
    this.fch.value = frameColor;
    this.fcs.style.backgroundColor = frameColor;
    this.chb.checked = useBlurredBackground;
    this.chm.checked = useMasterColor;
    this.fch.disabled = useMasterColor;
    const opacity = useMasterColor ? '0.5' : '1';
    this.fcs.style.opacity = opacity;
    this.fch.style.opacity = opacity;
    this.fcs.style.pointerEvents = useMasterColor ? 'none' : 'auto';
  }

  show(): void {
    this.container.hidden = false;
  }

  private loadIcons(): void {
    this.$('#icon-vertical').innerHTML = rectangleVerticalIcon;
    this.$('#icon-horizontal').innerHTML = rectangleHorizontalIcon;
    this.$('#icon-palette').innerHTML = paletteIcon;
    this.$('#icon-droplet').innerHTML = dropletIcon;
    this.$('#icon-pipette').innerHTML = pipetteIcon;
  }

  private initPicker(): void {
    const picker = this.ccp;
    initColorPicker(
      picker,
      pickerPart(picker, 'cp-saturation'),
      pickerPart(picker, 'cp-cursor'),
      pickerPart(picker, 'cp-hue'),
      pickerPart(picker, 'cp-hue-cursor'),
      pickerPart(picker, 'cp-alpha'),
      pickerPart(picker, 'cp-alpha-cursor'),
      (frameColor) => updateProcessingOptions({ frameColor }),
      getAppState().processingOptions.frameColor,
    );
  }

  private attachEvents(): void {
    this.closeBtn.addEventListener('click', () => this.saveAndClose());
    this.container.addEventListener('click', (event) => {
      if (event.target === this.container) this.saveAndClose();
    });
    this.chb.addEventListener('change', () =>
      updateProcessingOptions({ useBlurredBackground: this.chb.checked }),
    );
    this.chm.addEventListener('change', () =>
      updateProcessingOptions({ useMasterColor: this.chm.checked }),
    );
    this.fcs.addEventListener('click', (event) => this.togglePicker(event));
    document.addEventListener('click', (event) => this.hidePickerOnOutsideClick(event));
    this.fch.addEventListener('input', () => {
      if (isStorableHex(this.fch.value)) updateProcessingOptions({ frameColor: this.fch.value });
    });
  }

  private saveAndClose(): void {
    updateProcessingOptions({
      verticalRatio: calculateRatio(this.ivw, this.ivh, 4, 5),
      horizontalRatio: calculateRatio(this.ihw, this.ihh, 5, 4),
    });
    this.container.hidden = true;
  }

  private togglePicker(event: MouseEvent): void {
    if (getAppState().processingOptions.useMasterColor) return;
    event.stopPropagation();
    const { left, top } = pickerPositionFor(this.fcs.getBoundingClientRect(), window.innerHeight);
    this.ccp.style.left = `${left}px`;
    this.ccp.style.top = `${top}px`;
    this.ccp.hidden = !this.ccp.hidden;
  }

  private hidePickerOnOutsideClick(event: MouseEvent): void {
    if (this.ccp.hidden) return;
    const target = event.target;
    if (target instanceof Node && this.ccp.contains(target)) return;
    if (target === this.fcs) return;
    this.ccp.hidden = true;
  }
}
