// portrait_forge: makes and inspects the portrait source text.
#include "command/verbs.h"

int main(int argc, char** argv) { return portrait::RunCommand(argc, argv); }
