// Keeps a copy of the site for use with no network (service_worker.js),
// once the page is up: after its next frame, as it would only slow the
// first visit down; at once in a tab out of sight, which draws no frames.
export function keepForOffline() {
  const register = () => {
    navigator.serviceWorker?.register("service_worker.js").catch((error) => {
      console.warn(`dec2bin ne sera pas disponible hors ligne : ${error.message}`);
    });
  };
  if (document.visibilityState === "visible") requestAnimationFrame(() => setTimeout(register));
  else register();
}
