#include "app/delegate/AppRuntime.h"

int main(int argc, char** argv) {
    return AppRuntime::run(argc, argv);
}
