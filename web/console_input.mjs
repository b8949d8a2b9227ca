// What the reader does at the console, told to its host (console_host.mjs):
// the line as the browser edits it, the keys that type nothing, a paste
// taken as a terminal takes it, a tap on a touch screen, and the Enter
// control, for a keyboard of digits that may have no Return key.

import { keyOf } from "./keys.mjs";

// The keys that change another key, and do nothing alone: the focus stays
// where it is until that key comes, so that Ctrl-C still copies what the
// mouse selected, and Shift-Tab leaves from where the reader is.
const MODIFIERS = new Set(["Alt", "AltGraph", "CapsLock", "Control", "Fn", "FnLock", "Hyper", "Meta", "NumLock",
  "OS", "ScrollLock", "Shift", "Super", "Symbol", "SymbolLock"]);

// Follows the input of `view` (console_view.mjs) for `host`. `enter` is the
// Enter control, shown on a touch screen.
export function followInput(view, host, { touchScreen, enter }) {
  const { input } = view;
  // The page's selection, or the input's while it has the focus: the input
  // keeps its own after the focus has gone, unseen.
  const selected = () => {
    const selection = document.getSelection();
    if (selection && !selection.isCollapsed) return true;
    return document.activeElement === input && input.selectionStart !== input.selectionEnd;
  };

  function keyDown(event) {
    const key = keyOf(event, { waitingForAKey: host.waitsForAKey(), selected: selected() });
    if (key === "browser" || key === "text") return;
    if (key === "Interrupt") {
      if (host.interrupt()) event.preventDefault();
      return;
    }
    // Ctrl-D is the browser's bookmark too: it stays the program's.
    if (host.pressed(key) || key !== "Key") event.preventDefault();
  }
  input.addEventListener("keydown", keyDown);
  input.addEventListener("input", (event) => {
    if (!event.isComposing) host.edited(input.value);
  });
  input.addEventListener("compositionend", () => host.edited(input.value));

  // A paste goes in where the caret is, line breaks and all, which the
  // input itself would drop: each one hands a line over.
  input.addEventListener("paste", (event) => {
    const text = event.clipboardData?.getData("text/plain") ?? "";
    if (text === "") return;
    event.preventDefault();
    const { value, selectionStart: start, selectionEnd: end } = input;
    const edited = value.slice(0, start) + text + value.slice(end);
    host.edited(edited);
    if (input.value === edited) input.setSelectionRange(start + text.length, start + text.length);
  });

  // A key typed where no field has the focus, after a click in the steps
  // or beside the console, or on the way to the steps, or on a method's
  // choice in the steps, is the program's all the same: the input takes
  // the focus, and the key. A key that types, and Ctrl-C and Ctrl-D, are
  // the program's from anywhere; the keys that scroll the page, press a
  // control or move between choices stay the page's, but at a wait where
  // nothing has the focus, where they are keys like any other. A modifier
  // alone leaves the focus where it is: the Shift of a Shift-Tab, pressed
  // first, would take it to the input, and Shift-Tab out of the page from
  // there. The console's end comes at the window's bottom, its last lines
  // above it: from the steps below the console, brought to the nearest
  // edge, the top, it would leave the line typed out of sight, just above.
  document.addEventListener("keydown", (event) => {
    const { target } = event;
    if (target === input || target.matches?.("input:not([type=radio]), textarea, select, [contenteditable]")) return;
    if (MODIFIERS.has(event.key)) return;
    const nowhere = target === document.body || target === document.documentElement;
    const key = keyOf(event, { waitingForAKey: host.waitsForAKey(), selected: selected() });
    if (key === "browser") return;
    // Enter, Backspace, and Escape at a wait do nothing on a choice, a
    // heading or a box that scrolls, but press a button or a link.
    const editing =
      (key === "Enter" || event.key === "Backspace" || (key === "Key" && event.key === "Escape")) &&
      !target.closest?.("button, a");
    const programs = (key === "text" && event.key !== " ") || key === "Interrupt" || key === "EndOfInput" || editing;
    if (!programs && !(nowhere && (host.waitsForAKey() || (key !== "Key" && event.key !== " ")))) return;
    input.focus({ preventScroll: true });
    view.keepInView("end");
    keyDown(event);
  });

  // A click on the console, or beside it, that selects nothing gives the
  // input the focus, as a terminal's window takes it; on a touch screen,
  // the keyboard comes with it. A tap is also a key, at a wait.
  document.addEventListener("click", (event) => {
    if (event.target.closest("#steps, button, a, input, [tabindex]") || selected()) return;
    input.focus({ preventScroll: true });
    input.setSelectionRange(input.value.length, input.value.length);
  });
  document.getElementById("console").addEventListener("pointerup", (event) => {
    if (event.pointerType !== "touch" && event.pointerType !== "pen") return;
    if (!host.tap()) return;
    // A second tap soon after the one that ended the wait, which starts the
    // next run, is a double tap to the browser, which selects a word: the
    // number typed next needs the focus all the same.
    document.getSelection()?.removeAllRanges();
    input.focus({ preventScroll: true });
  });

  if (touchScreen) {
    enter.hidden = false;
    // Pressing it leaves the focus, and so the keyboard, on the input.
    enter.addEventListener("pointerdown", (event) => event.preventDefault());
    enter.addEventListener("click", () => host.pressed("Enter"));
  }
}
