#include "app/cli.h"

int main(int argc, char** argv) { return corvane::run_main(argc, argv); }
