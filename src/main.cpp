// zottel: the program on the machine, run as the command line says.
#include "runner/runner.h"

int main(int argc, char** argv) {
    return Runner::Main(argc, argv);
}
