// The page's icons: published Lucide SVGs, inlined as text by the build.
export { default as menuIcon } from 'lucide-static/icons/menu.svg?raw';
export { default as settingsIcon } from 'lucide-static/icons/settings.svg?raw';
export { default as closeIcon } from 'lucide-static/icons/x.svg?raw';
export { default as minusIcon } from 'lucide-static/icons/minus.svg?raw';
export { default as rectangleVerticalIcon } from 'lucide-static/icons/rectangle-vertical.svg?raw';
export { default as rectangleHorizontalIcon } from 'lucide-static/icons/rectangle-horizontal.svg?raw';
export { default as paletteIcon } from 'lucide-static/icons/palette.svg?raw';
export { default as pipetteIcon } from 'lucide-static/icons/pipette.svg?raw';
export { default as dropletIcon } from 'lucide-static/icons/droplet.svg?raw';
export { default as chevronLeftIcon } from 'lucide-static/icons/chevron-left.svg?raw';
export { default as chevronRightIcon } from 'lucide-static/icons/chevron-right.svg?raw';
