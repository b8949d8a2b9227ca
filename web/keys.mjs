// The browser's keys and the program's: the terminal takes every key typed
// on it but those.

// Whether the browser keeps the key of `event`, a keyboard event: Tab moves
// the focus on, and the function keys and the shortcuts with Ctrl, Alt or
// Meta do the browser's work (reload, address bar, find), but Ctrl-C and
// Ctrl-D, the program's. Escape too, but at a wait for a key, where it is a
// key like any other: `waitingForAKey()` tells. AltGr, which some keyboards
// give as Ctrl and Alt, types characters.
export function browsersKey(event, waitingForAKey) {
  if (event.getModifierState?.("AltGraph")) return false;
  if (event.key === "Tab" || /^F\d{1,2}$/.test(event.key)) return true;
  if (event.key === "Escape") return !waitingForAKey();
  if (event.ctrlKey && !event.altKey && !event.metaKey && /^[cd]$/i.test(event.key)) return false;
  return event.ctrlKey || event.altKey || event.metaKey;
}

// The key that started a run, as its first key when it is digits: whoever
// types a number there gets all of it. Any other key only starts the run,
// as the line above asks: a letter pressed to go on starts no number.
export const firstKeys = (data) => (/^[0-9]+$/.test(data) ? data : "");
