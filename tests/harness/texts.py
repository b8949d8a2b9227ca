"""The program's own lines, as its users see them."""

PROMPT = "enter le nombre decimal a convertir en binaire. (0<nombre<255)"
HEADING = "le nombre binaire vaut:"
REFUSAL = "le nombre est invalide"
WAIT_PROMPT = "Appuyez sur une touche pour continuer..."
