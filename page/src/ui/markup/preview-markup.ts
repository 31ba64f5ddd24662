// The framed preview's fixed markup: a backdrop over the whole window holding a modal dialog,
// named by its title (the photo's name) and described by the exported size; the framed photo
// between the buttons that step through the gallery. The dialog owns the export settings button,
// which stays reachable above it.
export const previewMarkup = `
<div id="preview-modal" class="preview-modal" hidden>
  <div id="preview-dialog" class="preview-dialog" role="dialog" aria-modal="true" aria-labelledby="preview-title" aria-describedby="preview-size" aria-owns="exportSettingsBtn" tabindex="-1">
    <div class="preview-header">
      <div class="preview-caption">
        <h2 id="preview-title" class="preview-title"></h2>
        <span id="preview-size" class="preview-size"></span>
        <span id="preview-position" class="preview-position"></span>
      </div>
      <button type="button" id="previewCloseBtn" class="preview-btn preview-close" aria-label="Close preview" title="Close (Esc)"></button>
    </div>
    <div class="preview-stage">
      <button type="button" id="previewPrevBtn" class="preview-btn preview-step" aria-label="Previous photo" title="Previous photo (Left arrow)"></button>
      <div id="preview-frame" class="preview-frame" aria-busy="false">
        <canvas id="preview-canvas" class="preview-canvas" role="img" width="0" height="0"></canvas>
        <div id="preview-status" class="preview-status" role="status"></div>
      </div>
      <button type="button" id="previewNextBtn" class="preview-btn preview-step" aria-label="Next photo" title="Next photo (Right arrow)"></button>
    </div>
  </div>
</div>`
  .replace(/>\s+</g, '><')
  .trim();
