import { describe, expect, it } from 'vitest';
import { focusPoint, nextFocusIndex, tabbableWithin, withFollowers } from '../src/ui/base/focus-order';

describe('nextFocusIndex', () => {
  it.each([
    // length, focus point, backwards, expected
    [3, { index: 0, member: true }, false, 1],
    [3, { index: 2, member: true }, false, 0],
    [3, { index: 0, member: true }, true, 2],
    [3, { index: 1, member: true }, true, 0],
    [1, { index: 0, member: true }, false, 0],
    [1, { index: 0, member: true }, true, 0],
    // From outside the order: the next member after the point, or the one before it.
    [3, { index: 0, member: false }, false, 0],
    [3, { index: 0, member: false }, true, 2],
    [3, { index: 2, member: false }, false, 2],
    [3, { index: 2, member: false }, true, 1],
    [3, { index: 3, member: false }, false, 0],
    [3, { index: 3, member: false }, true, 2],
    [0, { index: 0, member: false }, false, undefined],
  ])('in %i from %j (backwards %s) goes to %s', (length, point, backwards, expected) => {
    expect(nextFocusIndex(length, point, backwards)).toBe(expected);
  });
});

describe('withFollowers', () => {
  it.each([
    ['moves followers after their leader', ['a', 'b', 'c', 'd'], [['c', ['a']]], ['b', 'c', 'a', 'd']],
    ['adds followers from outside', ['a', 'b'], [['a', ['x', 'y']]], ['a', 'x', 'y', 'b']],
    ['keeps followers of an absent leader in place', ['a', 'b'], [['z', ['a']]], ['a', 'b']],
    ['keeps the order without followers', ['a', 'b'], [], ['a', 'b']],
  ])('%s', (_what, items, followers, expected) => {
    expect(withFollowers(items, new Map(followers as Array<[string, string[]]>))).toEqual(expected);
  });
});

describe('tabbableWithin and focusPoint', () => {
  function build(): HTMLElement {
    document.body.innerHTML = `
      <div id="root">
        <button id="one">1</button>
        <div id="plain">text</div>
        <button id="gone" hidden>x</button>
        <div style="display: none;"><button id="under-none">x</button></div>
        <div hidden><input id="under-hidden"></div>
        <div inert><button id="inert">x</button></div>
        <button id="disabled" disabled>x</button>
        <div id="card" tabindex="0">card</div>
        <div id="minus" tabindex="-1">not a stop</div>
        <input id="field">
        <input id="file" type="file" hidden>
      </div>`;
    return document.getElementById('root')!;
  }

  it('reaches only shown, enabled, non-inert tab stops, in document order', () => {
    expect(tabbableWithin(build()).map((element) => element.id)).toEqual(['one', 'card', 'field']);
  });

  it('places an element outside the order after the stops that precede it', () => {
    const order = tabbableWithin(build());
    const byId = (id: string) => document.getElementById(id);
    expect(focusPoint(order, byId('card'))).toEqual({ index: 1, member: true });
    expect(focusPoint(order, byId('plain'))).toEqual({ index: 1, member: false });
    expect(focusPoint(order, byId('minus'))).toEqual({ index: 2, member: false });
    expect(focusPoint(order, document.body)).toEqual({ index: 0, member: false });
    expect(focusPoint(order, null)).toEqual({ index: 0, member: false });
  });
});
