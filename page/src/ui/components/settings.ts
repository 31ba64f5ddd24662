// The modal panel of export settings: ratios, frame colour and the two switches. For the keyboard
// it is a dialog: shown, it takes the focus and keeps it (Tab goes round inside it, see
// tab-navigation); closed, it gives the focus back to where it was, the settings button.
import { dropletIcon, paletteIcon, pipetteIcon, rectangleHorizontalIcon, rectangleVerticalIcon } from '../../assets/icons/index';
import { calculateRatio } from '../../lib/pipeline/imageProcessor';
import { getAppState, subscribeState, updateProcessingOptions } from '../../lib/store/appState';
import { Component } from '../base/Component';
import { elementById } from '../base/elementById';
import { moveFocus, tabbableWithin } from '../base/focus-order';
import { pressOnEnterOrSpace } from '../base/key-activation';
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
  // Where the focus goes back when the panel closes.
  private opener: HTMLElement | null = null;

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
    // The keyboard cannot open the picker either while the main colour is used.
    this.fcs.tabIndex = useMasterColor ? -1 : 0;
    this.fcs.setAttribute('aria-disabled', String(useMasterColor));
  }

  show(): void {
    const focused = document.activeElement;
    this.opener = focused instanceof HTMLElement && focused !== document.body ? focused : document.getElementById('exportSettingsBtn');
    this.container.hidden = false;
    tabbableWithin(this.container)[0]?.focus();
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
    // A click that Enter or Space made carries no pointer presses.
    this.closeBtn.addEventListener('click', (event) => this.saveAndClose(event.detail === 0));
    this.container.addEventListener('click', (event) => {
      if (event.target === this.container) this.saveAndClose(false);
    });
    this.chb.addEventListener('change', () =>
      updateProcessingOptions({ useBlurredBackground: this.chb.checked }),
    );
    this.chm.addEventListener('change', () =>
      updateProcessingOptions({ useMasterColor: this.chm.checked }),
    );
    this.fcs.addEventListener('click', (event) => this.togglePicker(event));
    pressOnEnterOrSpace(this.fcs);
    document.addEventListener('click', (event) => this.hidePickerOnOutsideClick(event));
    document.addEventListener('focusin', (event) => this.keepFocusInside(event));
    for (const part of [this.ccp, this.fcs]) part.addEventListener('focusout', (event) => this.hidePickerOnFocusLeaving(event));
    this.fch.addEventListener('input', () => {
      if (isStorableHex(this.fch.value)) updateProcessingOptions({ frameColor: this.fch.value });
    });
  }

  private saveAndClose(byKeyboard: boolean): void {
    updateProcessingOptions({
      verticalRatio: calculateRatio(this.ivw, this.ivh, 4, 5),
      horizontalRatio: calculateRatio(this.ihw, this.ihh, 5, 4),
    });
    this.container.hidden = true;
    if (this.opener?.isConnected) moveFocus(this.opener, byKeyboard);
    this.opener = null;
  }

  private togglePicker(event: MouseEvent): void {
    if (getAppState().processingOptions.useMasterColor) return;
    event.stopPropagation();
    const { left, top } = pickerPositionFor(this.fcs.getBoundingClientRect(), window.innerHeight);
    this.ccp.style.left = `${left}px`;
    this.ccp.style.top = `${top}px`;
    this.setPickerShown(this.ccp.hidden);
  }

  private setPickerShown(shown: boolean): void {
    this.ccp.hidden = !shown;
    this.fcs.setAttribute('aria-expanded', String(shown));
  }

  // Focus that lands outside the shown panel and its picker (the pointer can put it nowhere else)
  // is brought back to the panel's first control.
  private keepFocusInside(event: FocusEvent): void {
    const target = event.target;
    if (this.container.hidden || !(target instanceof Node)) return;
    if (this.container.contains(target) || this.ccp.contains(target)) return;
    tabbableWithin(this.container)[0]?.focus();
  }

  // The keyboard's counterpart of a click outside: the focus moving from the picker or the swatch
  // to another control hides the picker.
  private hidePickerOnFocusLeaving(event: FocusEvent): void {
    const next = event.relatedTarget;
    if (this.ccp.hidden || !(next instanceof Node)) return;
    if (this.ccp.contains(next) || next === this.fcs) return;
    this.setPickerShown(false);
  }

  private hidePickerOnOutsideClick(event: MouseEvent): void {
    if (this.ccp.hidden) return;
    const target = event.target;
    if (target instanceof Node && this.ccp.contains(target)) return;
    if (target === this.fcs) return;
    this.setPickerShown(false);
  }
}
