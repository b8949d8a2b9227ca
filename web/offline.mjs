// Keeps a copy of the site for use with no network (service_worker.js),
// once the page is up: in the frame after the one that first draws the
// prompt, as the worker's registration, its script and its first fetches
// of the site take the processor from that drawing and would slow the
// first visit down. At once in a tab out of sight, which draws no frames,
// and in one that goes out of sight before then, which might never be
// shown again. `keepForOffline()` is called once the prompt is written.
export function keepForOffline() {
  let registered = false;
  const register = () => {
    if (registered) return;
    registered = true;
    document.removeEventListener("visibilitychange", registerIfHidden);
    navigator.serviceWorker?.register("service_worker.js").catch((error) => {
      console.warn(`dec2bin ne sera pas disponible hors ligne\u202f: ${error.message}`);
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
  // The first frame draws the prompt; the task after the next one's
  // callbacks comes once it is drawn.
  requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(register)));
}
