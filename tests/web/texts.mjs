// The texts that the page's tests expect: the program's lines, and the
// page's own, as the console shows them and as the transcript holds them.
// The page's are in French typography: a narrow no-break space (U+202F)
// before ":", a no-break space (U+00A0) that keeps a number with the word
// before it, and the typographic apostrophe.

export const PROMPT = "enter le nombre decimal a convertir en binaire. (0<nombre<255)";
export const HEADING = "le nombre binaire vaut:";
export const REFUSAL = "le nombre est invalide";
export const WAIT = "Appuyez sur une touche pour continuer...";
export const AGAIN = "Appuyez sur une touche pour recommencer.";
export const AGAIN_BY_TAP = "Touchez la console ou appuyez sur une touche pour recommencer.";
// The end of a run, when a key starts the next, and when what was typed
// ahead starts it at once.
export const ENDED = `Programme terminé. ${AGAIN}`;
export const ENDED_AND_GOES_ON = "Programme terminé.";
export const ENDED_BY_TAP = `Programme terminé. ${AGAIN_BY_TAP}`;
export const INTERRUPTED = `Programme interrompu. ${AGAIN}`;
// The sums that the transcript adds after the answers the tests ask for,
// and the word that the steps are shown, heard only.
export const SUM_200 = "200 = 128 + 64 + 8";
export const SUM_5 = "5 = 4 + 1";
export const SUM_255 = "255 = 128 + 64 + 32 + 16 + 8 + 4 + 2 + 1";
export const SUM_0 = "Pour\u00a00, on ne soustrait aucune valeur de position\u202f: ses huit chiffres sont des\u00a00.";
export const STEPS_SHOWN = "Les étapes du calcul sont affichées\u202f: appuyez sur Tab pour y aller.";
export const STEPS_SHOWN_BY_TAP = "Les étapes du calcul sont affichées\u202f: touchez le bouton Voir les étapes.";
// The steps' heading, for the number the program read.
export const stepsHeading = (value) => `D\u2019où viennent les huit chiffres binaires de\u00a0${value}\u202f?`;
// What to type, below the console while the program asks for the number.
export const HINT = "Tapez un nombre entier de\u00a00\u00a0à\u00a0255, puis appuyez sur Entrée.";
export const HINT_BY_TAP = "Tapez un nombre entier de\u00a00\u00a0à\u00a0255, puis touchez Entrée.";
// The page's line when the program could not be loaded.
export const notLoaded = (message) => `dec2bin n\u2019a pas pu être chargé (${message}).`;

// A line as the transcript holds it for a screen reader, a sentence as a
// voice says it (its own tests are speech_test.mjs).
export { heard } from "../../web/speech.mjs";
