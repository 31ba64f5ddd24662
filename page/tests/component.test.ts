import { describe, expect, it } from 'vitest';
import { Component } from '../src/ui/base/Component';

class Probe extends Component {
  init(): void {}
  find(selector: string): HTMLElement {
    return this.$(selector);
  }
}

describe('Component', () => {
  it('finds elements only inside its container', () => {
    document.body.innerHTML = `
      <div id="outside" class="item"></div>
      <div id="box"><span class="item" id="inside"></span></div>`;
    const probe = new Probe(document.getElementById('box')!);
    expect(probe.find('.item').id).toBe('inside');
    expect(() => probe.find('#outside')).toThrow(
      new Error('Component element not found: #outside'),
    );
  });
});
