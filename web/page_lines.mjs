// The page's own lines, apart from the program's: shown in the console
// marked as the page's, and heard as they are written, in French with its
// accents (the program's own texts are written without them, and stay so).

// The lines, for a page on a touch screen or not: there, a tap on the
// console also starts the next run.
export function pageLines(touchScreen) {
  const again = touchScreen
    ? "Touchez la console ou appuyez sur une touche pour recommencer."
    : "Appuyez sur une touche pour recommencer.";
  // Each end of a run, with what starts the next, unless what was typed
  // ahead starts it already.
  const end = (line) => (waits) => (waits ? `${line} ${again}` : line);
  return {
    // The program returns 0 once it has done its work; anything else would
    // be its own report of a failure, kept for whoever looks into it.
    ended: (status) =>
      end(status === 0 ? "Programme terminé." : `Programme terminé avec une erreur (code\u00a0${status}).`),
    interrupted: end("Programme interrompu."),
    failed: (error) => end(`Programme arrêté par une erreur (${error.message}).`),
    notLoaded: (error) => `dec2bin n\u2019a pas pu être chargé (${error.message}).`,
    noWebAssembly: "Ce navigateur ne prend pas en charge WebAssembly, dont dec2bin a besoin.",
    // What to type, below the console while the program asks for the
    // number: its prompt is its own, and says otherwise.
    hint: touchScreen
      ? "Tapez un nombre entier de\u00a00\u00a0à\u00a0255, puis touchez Entrée."
      : "Tapez un nombre entier de\u00a00\u00a0à\u00a0255, puis appuyez sur Entrée.",
    // Heard only, as the steps view appears beside or below the console.
    stepsShown: touchScreen
      ? "Les étapes du calcul sont affichées\u202f: touchez le bouton Voir les étapes."
      : "Les étapes du calcul sont affichées\u202f: appuyez sur Tab pour y aller.",
  };
}
