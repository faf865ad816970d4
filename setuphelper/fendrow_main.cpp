// fendrow_main.cpp — the entry point of Fendrow, the setup helper that Zarnell starts for its jobs:
// "fendrow <switch> <parameter file>". It shows nothing and always ends with exit code 0.
#include "setuphelper/setup_jobs.h"

int main(int argc, char** argv) {
    try {
        if (argc >= 3)
            setuphelper::RunJob(argv[1], argv[2]);
        else if (argc == 2)
            setuphelper::RunJob(argv[1], {});
    } catch (...) {
        // Nothing is reported: the caller does not look at the outcome.
    }
    return 0;
}
