// The page's icons: published Lucide SVGs, inlined as text by the build. The two rectangles are
// the page's own files in the same style: a 12 by 20 upright and a 20 by 12 lying rectangle, more
// slender than the published set draws them.
export { default as menuIcon } from 'lucide-static/icons/menu.svg?raw';
export { default as settingsIcon } from 'lucide-static/icons/settings.svg?raw';
export { default as closeIcon } from 'lucide-static/icons/x.svg?raw';
export { default as minusIcon } from 'lucide-static/icons/minus.svg?raw';
export { default as rectangleVerticalIcon } from './rectangle-vertical.svg?raw';
export { default as rectangleHorizontalIcon } from './rectangle-horizontal.svg?raw';
export { default as paletteIcon } from 'lucide-static/icons/palette.svg?raw';
export { default as pipetteIcon } from 'lucide-static/icons/pipette.svg?raw';
export { default as dropletIcon } from 'lucide-static/icons/droplet.svg?raw';
export { default as chevronLeftIcon } from 'lucide-static/icons/chevron-left.svg?raw';
export { default as chevronRightIcon } from 'lucide-static/icons/chevron-right.svg?raw';
