// Keeps a copy of the site for use with no network (service_worker.js),
// once the page is up: in the frame after the one in which `terminal`, an
// xterm.js Terminal, first draws what was written to it, as the worker's
// registration, its script and its first fetches of the site take the
// processor from that drawing and slow the first visit down: registered
// in the frame after the terminal opened, they came before the prompt
// showed, and made it some 5 % later on a machine of two cores. At once in
// a tab out of sight, which draws no frames, and in one that goes out of
// sight before then, which might never be shown again.
export function keepForOffline(terminal) {
  let registered = false;
  const register = () => {
    if (registered) return;
    registered = true;
    document.removeEventListener("visibilitychange", registerIfHidden);
    navigator.serviceWorker?.register("service_worker.js").catch((error) => {
      console.warn(`dec2bin ne sera pas disponible hors ligne : ${error.message}`);
    });
  };
  function registerIfHidden() {
    if (document.visibilityState !== "visible") register();
  }
  if (document.visibilityState !== "visible") {
    register();
    return;
  }
  document.addEventListener("visibilitychange", registerIfHidden);
  // The terminal draws in a frame once it has parsed what was written: the
  // first drawing after the first parse shows it.
  const parsed = terminal.onWriteParsed(() => {
    parsed.dispose();
    const drawn = terminal.onRender(() => {
      drawn.dispose();
      requestAnimationFrame(() => setTimeout(register));
    });
  });
}
