// The texts that the page's tests expect: the program's lines, and the
// page's own at the end of a run, as the terminal shows them and as the
// transcript holds them.

export const PROMPT = "enter le nombre decimal a convertir en binaire. (0<nombre<255)";
export const HEADING = "le nombre binaire vaut:";
export const REFUSAL = "le nombre est invalide";
export const WAIT = "Appuyez sur une touche pour continuer...";
export const AGAIN = "Appuyez sur une touche pour recommencer.";
export const AGAIN_BY_TAP = "Touchez le terminal ou appuyez sur une touche pour recommencer.";
export const ENDED = `Programme termine (code de sortie 0). ${AGAIN}`;
export const ENDED_BY_TAP = `Programme termine (code de sortie 0). ${AGAIN_BY_TAP}`;
export const INTERRUPTED = `Programme interrompu. ${AGAIN}`;
// The sums that the transcript adds after the answers the tests ask for.
export const SUM_200 = "200 = 128 + 64 + 8";
export const SUM_5 = "5 = 4 + 1";

// A line as the transcript holds it for a screen reader: the page's own
// words with their accents, and an answer's eight digits apart, so that a
// voice says them one by one.
export function heard(line) {
  return line
    .replace("Programme termine", "Programme terminé")
    .replace("Programme arrete", "Programme arrêté")
    .replace(/^[01]{8}$/, (digits) => Array.from(digits).join(" "));
}

