// Creates the page's components and wires the action bar, drop zone, file input and menu.
import { menuIcon, settingsIcon } from '../assets/icons';
import {
  clearAppState,
  selectAllIndices,
  subscribeState,
  type AppState,
} from '../lib/store/appState';
import { askConfirmation } from '../lib/shell/shellDialogs';
import { exportBatch } from './actions/export-batch';
import { handleFiles, imageFilesOf } from './actions/gallery-import';
import { TaskLock } from './actions/task-lock';
import { elementById } from './base/elementById';
import { pressOnEnterOrSpace } from './base/key-activation';
import { GalleryComponent } from './components/gallery';
import { LoadingOverlay } from './components/loading-overlay';
import { PreviewComponent } from './components/preview';
import { ExportSettingsComponent } from './components/settings';
import { carriesFiles, DROPPED_FILES_OFFERED, filesComeByOffer } from './file-drop';
import { elementFromMarkup } from './markup/gallery-markup';
import { previewMarkup } from './markup/preview-markup';
import { wireSelectAllKey } from './select-all-key';
import { wireTabNavigation } from './tab-navigation';

export interface ActionBarTexts {
  selectionCount: string;
  selectAll: string;
  batch: string;
}

export function actionBarTexts(selected: number, total: number): ActionBarTexts {
  return {
    selectionCount: `${selected} images selected`,
    selectAll: total > 0 && selected === total ? 'Select None' : 'Select All',
    batch: selected > 0 ? `Export (${selected})` : 'Export All',
  };
}

interface PageRefs {
  dropzone: HTMLElement;
  fileInput: HTMLInputElement;
  batchBtn: HTMLElement;
  selectAllBtn: HTMLElement;
  clearBtn: HTMLElement;
  menuBtn: HTMLElement;
  settingsMenu: HTMLElement;
  overlay: LoadingOverlay;
  selectionCount: HTMLElement;
  exportSettingsBtn: HTMLElement;
  // Imports and exports, one at a time.
  tasks: TaskLock;
}

// What lies under the loading overlay; the settings menu, the export settings panel and the
// colour picker lie above it.
function contentUnderOverlay(): HTMLElement[] {
  const shellPart = (selector: string): HTMLElement => {
    const element = document.querySelector<HTMLElement>(`.shell ${selector}`);
    if (!element) throw new Error(`Page element not found: .shell ${selector}`);
    return element;
  };
  return [elementById('window-controls-slot'), shellPart('.brand'), shellPart('.main')];
}

function lookUpPage(): PageRefs {
  return {
    dropzone: elementById('dropzone'),
    fileInput: elementById<HTMLInputElement>('fileInput'),
    batchBtn: elementById('batchBtn'),
    selectAllBtn: elementById('selectAllBtn'),
    clearBtn: elementById('clearBtn'),
    menuBtn: elementById('menuBtn'),
    settingsMenu: elementById('settings-menu'),
    overlay: new LoadingOverlay(
      elementById('loading-overlay'),
      elementById('loading-text'),
      elementById('loading-progress'),
      contentUnderOverlay(),
    ),
    selectionCount: elementById('selectionCount'),
    exportSettingsBtn: elementById('exportSettingsBtn'),
    tasks: new TaskLock(),
  };
}

const CLEAR_QUESTION = 'Are you sure you want to clear all images?';

async function clearAfterConfirmation(): Promise<void> {
  if (await askConfirmation(CLEAR_QUESTION)) clearAppState();
}

function logFailure(what: string): (error: unknown) => void {
  return (error) => console.error(what, error);
}

// Images chosen or dropped while an import or export runs are not imported.
function importFiles(list: FileList | null | undefined, { overlay, tasks }: PageRefs): void {
  const files = imageFilesOf(list);
  // Nothing to import takes no turn, or it would turn away a drop that comes right after it.
  if (files.length === 0) return;
  tasks.runAlone(() => handleFiles(files, overlay)).catch(logFailure('Import failed:'));
}

function wireActionBar(page: PageRefs, settings: ExportSettingsComponent): void {
  subscribeState((state: AppState) => {
    const texts = actionBarTexts(state.selectedIndices.size, state.files.length);
    page.selectionCount.textContent = texts.selectionCount;
    page.selectAllBtn.textContent = texts.selectAll;
    page.batchBtn.textContent = texts.batch;
  });
  page.dropzone.addEventListener('click', () => page.fileInput.click());
  pressOnEnterOrSpace(page.dropzone);
  page.selectAllBtn.addEventListener('click', selectAllIndices);
  page.clearBtn.addEventListener('click', () => {
    clearAfterConfirmation().catch(logFailure('Clearing failed:'));
  });
  // A press while an import or export runs, the folder chooser open included, does nothing.
  page.batchBtn.addEventListener('click', () => {
    page.tasks.runAlone(() => exportBatch(page.overlay)).catch(logFailure('Batch export failed:'));
  });
  page.exportSettingsBtn.addEventListener('click', () => settings.show());
}

function wireSettingsMenu({ menuBtn, settingsMenu }: PageRefs): void {
  const setMenuShown = (shown: boolean) => {
    settingsMenu.hidden = !shown;
    menuBtn.setAttribute('aria-expanded', String(shown));
  };
  menuBtn.addEventListener('click', (event) => {
    event.stopPropagation();
    setMenuShown(settingsMenu.hidden);
  });
  document.addEventListener('click', (event) => {
    if (settingsMenu.hidden) return;
    const target = event.target;
    if (target === menuBtn || (target instanceof Node && settingsMenu.contains(target))) return;
    setMenuShown(false);
  });
}

function wireFileInput(page: PageRefs): void {
  const { fileInput, tasks } = page;
  // The file chooser does not open while an import or export runs.
  fileInput.addEventListener('click', (event) => {
    if (tasks.busy) event.preventDefault();
  });
  fileInput.addEventListener('change', () => {
    importFiles(fileInput.files, page);
    fileInput.value = '';
  });
}

function wireDropZone(page: PageRefs): void {
  const { dropzone, fileInput, tasks } = page;
  let awaitingOffer = false;
  // The web view takes the answer to a dragenter for the answer at that point (it sends no
  // dragover with it): a drop right after the pointer crossed into the zone or one of its
  // children is accepted only if dragenter accepts it as well.
  const acceptDrag = (event: DragEvent) => {
    // Refused like a drop elsewhere while an import or export runs.
    if (tasks.busy) return;
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
    dropzone.classList.add('dragover');
  };
  // Moving between the zone and the texts inside it sends dragenter on the element entered before
  // dragleave on the one left: such a dragleave is no leaving of the zone.
  let entered: EventTarget | null = null;
  dropzone.addEventListener('dragenter', (event) => {
    entered = event.target;
    acceptDrag(event);
  });
  dropzone.addEventListener('dragover', acceptDrag);
  dropzone.addEventListener('dragleave', (event) => {
    const withinZone = entered !== null && entered !== event.target;
    entered = null;
    if (!withinZone) dropzone.classList.remove('dragover');
  });
  dropzone.addEventListener('drop', (event) => {
    event.preventDefault();
    entered = null;
    dropzone.classList.remove('dragover');
    awaitingOffer = !tasks.busy && filesComeByOffer(event);
    if (!awaitingOffer) importFiles(event.dataTransfer?.files, page);
  });
  // The offered files come through the file input's change, as chosen files do; an offer that
  // arrives once an import or export has started is let go.
  window.addEventListener(DROPPED_FILES_OFFERED, () => {
    if (!awaitingOffer) return;
    awaitingOffer = false;
    if (!tasks.busy) fileInput.click();
  });
}

// Files dropped anywhere but the drop zone are refused, so the web view never replaces the page
// with the dropped file.
function refuseStrayFileDrops(): void {
  document.addEventListener('dragover', (event) => {
    if (event.defaultPrevented || !carriesFiles(event)) return;
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'none';
  });
  document.addEventListener('drop', (event) => {
    if (carriesFiles(event)) event.preventDefault();
  });
}

export function initRenderer(): void {
  const gallery = new GalleryComponent(elementById('gallery'));
  const settings = new ExportSettingsComponent(elementById('export-settings-modal'));
  gallery.init();
  settings.init();
  const page = lookUpPage();
  page.menuBtn.innerHTML = menuIcon;
  page.exportSettingsBtn.innerHTML = settingsIcon;
  wireActionBar(page, settings);
  new PreviewComponent(elementFromMarkup(previewMarkup)).init();
  wireSettingsMenu(page);
  wireFileInput(page);
  wireDropZone(page);
  refuseStrayFileDrops();
  wireTabNavigation();
  wireSelectAllKey();
}
