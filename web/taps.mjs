// Taps on a touch screen, which stand for a key as there may be no key to
// press, and the Enter control, as a keyboard of digits may have no Return
// key. They go to the run's host, or between runs start the next run.

// Calls `tapped` for each tap on `element`. A click with a mouse stays a
// click.
function onTap(element, tapped) {
  element.addEventListener("pointerup", (event) => {
    if (event.pointerType === "touch" || event.pointerType === "pen") tapped();
  });
}

// Shows the Enter control, whose use calls `entered`. Pressing it leaves
// the focus, and so the keyboard, in the terminal, and it is no tap on the
// terminal.
function showEnterControl(entered) {
  const control = document.getElementById("enter");
  control.hidden = false;
  document.body.classList.add("with-enter-control");
  control.addEventListener("pointerdown", (event) => event.preventDefault());
  control.addEventListener("pointerup", (event) => event.stopPropagation());
  control.addEventListener("click", entered);
}

// The taps on `terminal`, and on a touch screen the Enter control, for the
// host that `follow(host)` names; `nextKeyOrTap()` resolves with what the
// next key typed, or nothing for a tap or the Enter control; and
// `waitingForAKey()` tells whether the page or the program waits for one.
export function createTaps(terminal, touchScreen) {
  let host = null;
  let next = null; // ends the wait for the next run's key or tap
  const tapped = (enter) => {
    if (next) next("");
    else if (enter) host?.enter();
    else host?.tap();
  };
  onTap(document.getElementById("terminal"), () => tapped(false));
  if (touchScreen) showEnterControl(() => tapped(true));
  return {
    follow(runHost) {
      host = runHost;
    },
    waitingForAKey: () => next !== null || (host?.waitsForKey() ?? false),
    nextKeyOrTap() {
      return new Promise((resolve) => {
        const typing = terminal.onData((data) => next(data));
        next = (data) => {
          typing.dispose();
          next = null;
          resolve(data);
        };
      });
    },
  };
}
