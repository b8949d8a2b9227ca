// Keeps a copy of the site for use with no network (service_worker.js),
// once the page is up: after the frame that draws the prompt, as it would
// only slow the first visit down.
export function keepForOffline() {
  requestAnimationFrame(() =>
    setTimeout(() => {
      navigator.serviceWorker?.register("service_worker.js").catch((error) => {
        console.warn(`dec2bin ne sera pas disponible hors ligne : ${error.message}`);
      });
    }),
  );
}
