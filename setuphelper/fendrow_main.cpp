// fendrow_main.cpp — the entry point of Fendrow, the setup helper that Zarnell starts for its jobs.
int main() {
    return 0;
}
