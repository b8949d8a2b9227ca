// The page's own lines at the end of a run, apart from the program's: as
// the terminal shows them, in grey and without accents as the program's
// texts are, and as a screen reader says them, with their accents. The
// terminal lifts every colour to a contrast of 4.5:1 at least, as it lifts
// this grey.

export const grey = (text) => `\x1b[90m${text}\x1b[0m`;

// The lines, for a page on a touch screen or not: there, a tap on the
// terminal also starts the next run.
export function pageLines(touchScreen) {
  const again = touchScreen
    ? "Touchez le terminal ou appuyez sur une touche pour recommencer."
    : "Appuyez sur une touche pour recommencer.";
  return {
    ended: (status) => ({
      shown: `Programme termine (code de sortie ${status}). ${again}`,
      heard: `Programme terminé (code de sortie ${status}). ${again}`,
    }),
    interrupted: { shown: `Programme interrompu. ${again}`, heard: `Programme interrompu. ${again}` },
    failed: (error) => ({
      shown: `Programme arrete par une erreur (${error.message}). ${again}`,
      heard: `Programme arrêté par une erreur (${error.message}). ${again}`,
    }),
    notLoaded: (error) => ({
      shown: `dec2bin n'a pas pu etre charge (${error.message}).`,
      heard: `dec2bin n'a pas pu être chargé (${error.message}).`,
    }),
  };
}
