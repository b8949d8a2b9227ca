"""The program's own lines, as its users see them: the tests' copy of what
src/main.cpp and src/wait_line.h hold, which tests/texts_copies_test.py
ties to them, with every other copy."""

PROMPT = "enter le nombre decimal a convertir en binaire. (0<nombre<255)"
HEADING = "le nombre binaire vaut:"
REFUSAL = "le nombre est invalide"
WAIT_PROMPT = "Appuyez sur une touche pour continuer..."
