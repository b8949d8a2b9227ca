// What a key pressed at the console is for, from its keydown event.

// The keys that press nothing on their own, or that a keyboard composes
// into the text an input event then brings: a phone's keyboard sends its
// keys as "Unidentified", and a dead key waits for the next one.
const NOTHING_YET = new Set(["Alt", "AltGraph", "CapsLock", "Compose", "Control", "Dead", "Fn", "FnLock",
  "Hyper", "Meta", "NumLock", "OS", "Process", "ScrollLock", "Shift", "Super", "Symbol", "SymbolLock",
  "Unidentified"]);

// The use of the key of `event`, a keyboard event:
//   "browser"     the browser's: Tab moves the focus on, and the function
//                 keys and the shortcuts with Ctrl, Alt or Meta do the
//                 browser's work (reload, address bar, find, paste, and
//                 Ctrl+Shift+C, which a terminal's users press to copy);
//                 Ctrl-C too while something is selected, which it copies;
//                 and Escape, but at a wait for a key;
//   "text"        a key that types, or none yet: the input event brings
//                 what it typed, if anything;
//   "Enter"       Enter, which hands the line over;
//   "EndOfInput"  Ctrl-D, which hands over what is typed, or on an empty
//                 line ends the input;
//   "Interrupt"   Ctrl-C with nothing selected;
//   "Key"         any other key: a key like any other at a wait, and the
//                 browser's own editing of the line while one is typed.
// `waitingForAKey` tells whether the program or the page waits for a key,
// `selected` whether some text of the page is selected.
export function keyOf(event, { waitingForAKey, selected }) {
  const { key } = event;
  if (event.isComposing || event.getModifierState?.("AltGraph") || NOTHING_YET.has(key)) return "text";
  if (key === "Tab" || /^F\d{1,2}$/.test(key)) return "browser";
  if (key === "Escape") return waitingForAKey ? "Key" : "browser";
  if (event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey) {
    if (/^c$/i.test(key)) return selected ? "browser" : "Interrupt";
    if (/^d$/i.test(key)) return "EndOfInput";
  }
  if (event.ctrlKey || event.altKey || event.metaKey) return "browser";
  if (key === "Enter") return "Enter";
  return [...key].length === 1 ? "text" : "Key";
}

// Whether what was typed to end a wait, or to go on between runs, is also
// the start of the next run's line: one key that could begin a number (a
// digit or a sign), or more than one character at once (a paste, or a word
// from a phone's keyboard), which is kept whole. Any other key only goes
// on, as the line asks: a letter pressed to go on starts no number. One
// character is what a reader sees as one, an emoji of several code points
// (a flag, a skin tone) or a letter and its accent among them.
// The segmenter is made at its first use: its making takes more time than
// the page's start can spare before the prompt.
let characters;
function count(text) {
  characters ??= globalThis.Intl?.Segmenter ? new Intl.Segmenter() : null;
  return (characters ? [...characters.segment(text)] : [...text]).length;
}
export const startsALine = (text) => count(text) > 1 || /^[0-9+-]$/.test(text);
