// The page's static layout, installed as the body content at start-up. Ids and classes are the
// names by which the components and the stylesheet find the elements; `data-drag-region=""`
// marks the surfaces that move the window and `data-drag-region="false"` excludes an element.
// Roles, labels and tab stops make every control reachable from the keyboard and named for
// assistive technology.

// Whitespace between tags would leave text nodes between the blocks; the non-breaking space of
// the drop zone is written as an entity and stays.
function compact(markup: string): string {
  return markup.replace(/>\s+</g, '><').trim();
}

export const windowControlsMarkup = compact(`
  <div class="window-controls" data-drag-region="">
    <button id="win-minimize" class="win-btn win-min" aria-label="Minimize" data-drag-region="false">—</button>
    <button id="win-close" class="win-btn win-close" aria-label="Close" data-drag-region="false">✕</button>
  </div>
`);

function ratioRow(label: string, icon: string, widthId: string, width: string, heightId: string, height: string): string {
  return `
    <div class="export-group">
      <div class="export-label"><div id="${icon}" class="icon-slot"></div><span>${label}</span></div>
      <div class="ratio-split">
        <input type="number" id="${widthId}" class="ratio-input-small" value="${width}" aria-label="${label} width">
        <span class="ratio-sep">:</span>
        <input type="number" id="${heightId}" class="ratio-input-small" value="${height}" aria-label="${label} height">
      </div>
    </div>`;
}

function switchRow(label: string, icon: string, checkboxId: string): string {
  return `
    <div class="export-group">
      <div class="export-label"><div id="${icon}" class="icon-slot"></div><span>${label}</span></div>
      <div class="ratio-split">
        <input type="checkbox" id="${checkboxId}" class="switch-checkbox" aria-label="${label}">
      </div>
    </div>`;
}

export const layoutMarkup = compact(`
  <div id="window-controls-slot" class="window-controls" data-drag-region=""></div>
  <div id="drag-region" data-drag-region=""></div>
  <div class="shell">
    <header class="topbar" data-drag-region="">
      <div class="brand">
        <button id="menuBtn" class="menu-btn" aria-label="Settings" aria-expanded="false" aria-controls="settings-menu" data-drag-region="false"></button>
        <div class="title">Vaskel Creator Studio</div>
      </div>
      <div id="settings-menu" class="settings-menu" hidden>
        <div class="settings-header">Settings</div>
        <div id="settings-items" class="settings-items"></div>
      </div>
    </header>
    <main class="main">
      <section class="left">
        <div class="actions">
          <div id="selectionCount" class="selection-count">0 images selected</div>
          <div class="actions-group">
            <button id="selectAllBtn" class="btn" data-drag-region="false">Select All</button>
            <button id="clearBtn" class="btn" data-drag-region="false">Clear</button>
            <button id="batchBtn" class="btn primary" data-drag-region="false">Export</button>
            <button id="exportSettingsBtn" class="btn primary" aria-label="Export Settings" data-drag-region="false"></button>
          </div>
        </div>
        <div class="scrollable-content">
          <div id="dropzone" class="dropzone" role="button" tabindex="0">
            <strong>Drop images here</strong>&nbsp;<div class="muted">or click to browse</div>
          </div>
          <input type="file" id="fileInput" accept="image/*" multiple hidden>
          <div id="gallery" class="gallery" style="display: none;"></div>
        </div>
      </section>
    </main>
  </div>
  <div id="export-settings-modal" class="export-modal" hidden>
    <div class="export-modal-content" role="dialog" aria-modal="true" aria-labelledby="export-settings-title">
      <div id="export-settings-title" class="export-header">Export Settings</div>
      ${ratioRow('Vertical Ratio', 'icon-vertical', 'input-vertical-w', '4', 'input-vertical-h', '5')}
      ${ratioRow('Horizontal Ratio', 'icon-horizontal', 'input-horizontal-w', '5', 'input-horizontal-h', '4')}
      <div class="export-group">
        <div class="export-label"><div id="icon-palette" class="icon-slot"></div><span>Frame Color</span></div>
        <div class="color-picker-wrapper">
          <div id="frame-color-swatch" class="color-swatch" role="button" tabindex="0" aria-label="Frame Color picker"
            aria-controls="custom-color-picker" aria-expanded="false"></div>
          <input type="text" id="frame-color-hex" class="ratio-input-small hex-input" value="#000000" maxlength="9"
            aria-label="Frame Color hex value">
        </div>
      </div>
      ${switchRow('Select Main Color', 'icon-pipette', 'check-master')}
      ${switchRow('Use blurred image', 'icon-droplet', 'check-blur')}
      <div class="export-actions">
        <button id="closeExportSettingsBtn" class="btn primary full-width">Save &amp; Close</button>
      </div>
    </div>
  </div>
  <div id="loading-overlay" class="loading-overlay" role="dialog" aria-modal="true" aria-labelledby="loading-text"
    aria-describedby="loading-progress" hidden>
    <div class="spinner"></div>
    <div id="loading-text">Processing...</div>
    <div id="loading-progress"></div>
  </div>
  <div id="custom-color-picker" class="custom-color-picker" role="group" aria-label="Frame Color picker" hidden>
    <div class="cp-saturation" role="slider" tabindex="0" aria-label="Saturation and brightness" aria-valuemin="0"
      aria-valuemax="100">
      <div class="cp-saturation-white"></div>
      <div class="cp-saturation-black"></div>
      <div class="cp-cursor"></div>
    </div>
    <div class="cp-hue" role="slider" tabindex="0" aria-label="Hue" aria-valuemin="0" aria-valuemax="360">
      <div class="cp-hue-cursor"></div>
    </div>
    <div class="cp-alpha" role="slider" tabindex="0" aria-label="Opacity" aria-valuemin="0" aria-valuemax="100">
      <div class="cp-alpha-cursor"></div>
    </div>
  </div>
`);
