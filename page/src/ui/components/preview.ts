// The framed preview: a photo of the gallery framed as the export would frame it with the current
// settings, as large as the window allows, in a modal dialog over the page. A double-click on a
// card or Enter on a focused card opens it; the arrow keys and two buttons step through the
// gallery; Escape, the close button or a click on the backdrop closes it, and the focus goes back
// to the card. It follows the store: other settings frame it again. The export settings button
// stays above it, so that settings can be changed while it is shown. An import or export that
// starts meanwhile (the folder chooser leaves the gallery usable) closes it: the loading overlay
// lies below it.
import { chevronLeftIcon, chevronRightIcon, closeIcon } from '../../assets/icons/index';
import { FRAMING_FAILED, FramedPreview, pixelSizeLabel, type PreviewBox, type PreviewFrame } from '../../lib/pipeline/framedPreview';
import { getAppState, subscribeState, type ProcessedFile } from '../../lib/store/appState';
import type { ProcessingOptions } from '../../lib/store/processingOptions';
import { Component } from '../base/Component';
import { elementById } from '../base/elementById';
import { moveFocus } from '../base/focus-order';
import { topmostModal } from '../base/modal-layer';

// The class on the body while the preview is shown (it lifts the export settings button).
const OPEN_CLASS = 'preview-open';

// What the preview says in place of a photo that it cannot show: the failures that the export
// would meet too, and any other.
function failureText(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error);
  if (message === 'Image load failed') return 'This photo cannot be read, and cannot be exported either.';
  if (message === FRAMING_FAILED) return 'The framed photo would be too large to export.';
  return `This photo cannot be previewed: ${message}`;
}

interface Shown {
  index: number;
  processed: ProcessedFile;
  options: ProcessingOptions;
  // The exported size of the frame last drawn.
  exported: { width: number; height: number } | null;
}

export class PreviewComponent extends Component {
  private dialog!: HTMLElement;
  private heading!: HTMLElement;
  private size!: HTMLElement;
  private position!: HTMLElement;
  private frame!: HTMLElement;
  private canvas!: HTMLCanvasElement;
  private status!: HTMLElement;
  private closeBtn!: HTMLButtonElement;
  private prevBtn!: HTMLButtonElement;
  private nextBtn!: HTMLButtonElement;
  private gallery!: HTMLElement;
  // Stays reachable above the preview; the dialog owns it (aria-owns), so Tab goes round it too.
  private settingsBtn!: HTMLElement;
  private shown: Shown | null = null;
  private readonly framed = new FramedPreview({ draw: (frame) => this.draw(frame), fail: (error) => this.failed(error) });

  init(): void {
    this.dialog = this.$('#preview-dialog');
    this.heading = this.$('#preview-title');
    this.size = this.$('#preview-size');
    this.position = this.$('#preview-position');
    this.frame = this.$('#preview-frame');
    this.canvas = this.$<HTMLCanvasElement>('#preview-canvas');
    this.status = this.$('#preview-status');
    this.closeBtn = this.$<HTMLButtonElement>('#previewCloseBtn');
    this.prevBtn = this.$<HTMLButtonElement>('#previewPrevBtn');
    this.nextBtn = this.$<HTMLButtonElement>('#previewNextBtn');
    // These lie outside the preview's container.
    this.gallery = elementById('gallery');
    this.settingsBtn = elementById('exportSettingsBtn');
    this.closeBtn.innerHTML = closeIcon;
    this.prevBtn.innerHTML = chevronLeftIcon;
    this.nextBtn.innerHTML = chevronRightIcon;
    this.attachEvents();
    subscribeState(() => this.render());
  }

  get isOpen(): boolean {
    return this.shown !== null;
  }

  open(index: number): void {
    if (!getAppState().files[index]) return;
    if (!this.isOpen) {
      document.body.append(this.container);
      this.container.hidden = false;
      document.body.classList.add(OPEN_CLASS);
    }
    this.show(index);
    this.dialog.focus();
  }

  // `byKeyboard`: the focus that goes back to the card shows its ring.
  close(byKeyboard = false): void {
    const shown = this.shown;
    if (!shown) return;
    this.framed.stop();
    this.shown = null;
    // The next opening does not show this photo's frame while its own is framed.
    this.canvas.width = 0;
    this.canvas.height = 0;
    this.container.hidden = true;
    this.container.remove();
    document.body.classList.remove(OPEN_CLASS);
    // The gallery builds its cards anew on every change: the card is found again by its index.
    const card = this.gallery.querySelector<HTMLElement>(`.gallery-card[data-index="${shown.index}"]`);
    if (card) moveFocus(card, byKeyboard);
  }

  step(delta: number): void {
    if (!this.shown) return;
    const count = getAppState().files.length;
    this.show((this.shown.index + delta + count) % count);
  }

  // Follows the store: other settings frame the photo again; a photo no longer in the gallery
  // closes the preview.
  override render(): void {
    const shown = this.shown;
    if (!shown) return;
    const { files, processingOptions } = getAppState();
    if (files[shown.index] !== shown.processed) {
      this.close();
      return;
    }
    this.position.textContent = `${shown.index + 1} / ${files.length}`;
    if (processingOptions !== shown.options) {
      shown.options = processingOptions;
      this.framed.update(processingOptions, this.box());
    }
  }

  private show(index: number): void {
    const { files, processingOptions } = getAppState();
    const processed = files[index];
    // Measured before the texts change, which would make the web view lay the page out at once.
    const box = this.box();
    this.shown = { index, processed, options: processingOptions, exported: null };
    this.heading.textContent = processed.file.name;
    this.position.textContent = `${index + 1} / ${files.length}`;
    this.size.textContent = '';
    this.status.textContent = '';
    this.canvas.setAttribute('aria-label', `${processed.file.name}, framed for export`);
    // The last photo's frame stays, dimmed, until this one's first frame comes.
    this.canvas.classList.add('stale');
    this.frame.setAttribute('aria-busy', 'true');
    this.framed.show(processed.file, processed.thumbnail, processingOptions, box);
  }

  // The preview's size in device pixels.
  private box(): PreviewBox {
    const ratio = window.devicePixelRatio || 1;
    return {
      width: Math.max(1, Math.floor(this.frame.clientWidth * ratio)),
      height: Math.max(1, Math.floor(this.frame.clientHeight * ratio)),
    };
  }

  private draw(frame: PreviewFrame): void {
    const shown = this.shown;
    if (!shown) {
      frame.image.close();
      return;
    }
    this.canvas.width = frame.image.width;
    this.canvas.height = frame.image.height;
    this.canvas.getContext('2d')?.drawImage(frame.image, 0, 0);
    frame.image.close();
    shown.exported = { width: frame.width, height: frame.height };
    this.fitCanvas();
    this.size.textContent = pixelSizeLabel(frame.width, frame.height);
    this.canvas.dataset.quality = frame.photo ? 'photo' : 'thumbnail';
    this.canvas.classList.remove('stale');
    this.frame.setAttribute('aria-busy', String(!frame.photo));
    this.status.textContent = '';
  }

  // Shows the canvas as large as the frame's area allows, at the exported size's proportions.
  private fitCanvas(): void {
    const exported = this.shown?.exported;
    if (!exported) return;
    const scale = Math.min(this.frame.clientWidth / exported.width, this.frame.clientHeight / exported.height);
    this.canvas.style.width = `${exported.width * scale}px`;
    this.canvas.style.height = `${exported.height * scale}px`;
  }

  private failed(error: unknown): void {
    console.error('Preview failed:', error);
    this.status.textContent = failureText(error);
    this.canvas.classList.add('stale');
    this.frame.setAttribute('aria-busy', 'false');
  }

  private attachEvents(): void {
    // A click that Enter or Space made carries no pointer presses.
    this.closeBtn.addEventListener('click', (event) => this.close(event.detail === 0));
    this.prevBtn.addEventListener('click', () => this.step(-1));
    this.nextBtn.addEventListener('click', () => this.step(1));
    // The backdrop: every surface of the preview that is not a control, a text or the photo.
    const backdrop = [this.container, this.dialog, this.$('.preview-header'), this.$('.preview-stage'), this.frame];
    this.container.addEventListener('click', (event) => {
      if (backdrop.includes(event.target as HTMLElement)) this.close();
    });
    document.addEventListener('keydown', (event) => this.onKey(event));
    // Focus that lands elsewhere while the preview is the layer on top comes back to it.
    document.addEventListener('focusin', (event) => {
      const target = event.target;
      if (!this.onTop || !(target instanceof Node)) return;
      if (!this.dialog.contains(target) && !this.settingsBtn.contains(target)) this.dialog.focus();
    });
    window.addEventListener('resize', () => {
      if (!this.shown) return;
      this.fitCanvas();
      this.framed.update(this.shown.options, this.box());
    });
    this.watchGallery();
    this.giveWayToTasks();
  }

  private giveWayToTasks(): void {
    const overlay = elementById('loading-overlay');
    new MutationObserver(() => {
      if (overlay.hidden || !this.isOpen) return;
      this.close();
      // The card lies under the overlay now.
      if (!document.activeElement || document.activeElement === document.body) overlay.focus({ preventScroll: true });
    }).observe(overlay, { attributes: true, attributeFilter: ['hidden'] });
  }

  // Shown, and no other modal layer (the settings panel) above it: the keys are the preview's.
  private get onTop(): boolean {
    return this.isOpen && topmostModal() === this.dialog;
  }

  // Tab goes round the dialog and what it owns by the page's tab navigation.
  private onKey(event: KeyboardEvent): void {
    if (!this.onTop || event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
    const actions: Record<string, () => void> = {
      Escape: () => this.close(true),
      ArrowLeft: () => this.step(-1),
      ArrowRight: () => this.step(1),
    };
    const action = actions[event.key];
    if (!action) return;
    event.preventDefault();
    action();
  }

  // A card's own click rebuilds the gallery, so the dblclick that follows the second click fires
  // on a card no longer in the page; the second click itself (detail 2) still comes up here along
  // the path it started on.
  private watchGallery(): void {
    const cardIndex = (target: EventTarget | null): number | null => {
      const card = target instanceof Element ? target.closest<HTMLElement>('.gallery-card') : null;
      return card ? Number(card.dataset.index) : null;
    };
    this.gallery.addEventListener('click', (event) => {
      const index = cardIndex(event.target);
      if (event.detail === 2 && index !== null) this.open(index);
    });
    this.gallery.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.repeat || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      const index = cardIndex(event.target);
      if (index === null || !(event.target as HTMLElement).classList.contains('gallery-card')) return;
      event.preventDefault();
      this.open(index);
    });
  }
}
