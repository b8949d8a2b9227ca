// The page's own lines, apart from the program's: on the terminal in grey,
// and heard as they are written, in French with its accents (the program's
// own texts are written without them, and stay so). The terminal lifts
// every colour to a contrast of 4.5:1 at least, as it lifts this grey.

export const grey = (text) => `\x1b[90m${text}\x1b[0m`;

// The lines, for a page on a touch screen or not: there, a tap on the
// terminal also starts the next run, and the steps view is reached by a
// control below the terminal rather than by Tab.
export function pageLines(touchScreen) {
  const again = touchScreen
    ? "Touchez le terminal ou appuyez sur une touche pour recommencer."
    : "Appuyez sur une touche pour recommencer.";
  return {
    // The program returns 0 once it has done its work; anything else would
    // be its own report of a failure, kept for whoever looks into it.
    ended: (status) =>
      status === 0 ? `Programme terminé. ${again}` : `Programme terminé sur une erreur (code ${status}). ${again}`,
    interrupted: `Programme interrompu. ${again}`,
    failed: (error) => `Programme arrêté par une erreur (${error.message}). ${again}`,
    notLoaded: (error) => `dec2bin n'a pas pu être chargé (${error.message}).`,
    // Heard only, as the steps view appears beside or below the terminal.
    stepsShown: touchScreen
      ? "Les étapes du calcul sont affichées : bouton Voir les étapes."
      : "Les étapes du calcul sont affichées : touche Tab pour y aller.",
  };
}
