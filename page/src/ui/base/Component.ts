// Base of the page's UI components: bound to one container element for life.
export abstract class Component<TData = void> {
  constructor(public readonly container: HTMLElement) {}

  // Looks up the component's elements, binds its events and subscribes to the store.
  abstract init(): void;

  render(_data?: TData): void {}

  // The first element inside the container that matches `selector`.
  protected $<T extends Element = HTMLElement>(selector: string): T {
    const element = this.container.querySelector<T>(selector);
    if (!element) throw new Error(`Component element not found: ${selector}`);
    return element;
  }
}
