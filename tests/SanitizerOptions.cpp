// What the sanitizers of a test binary start with, whatever runs it: ctest can give a
// discovered test one environment variable only.
//
// GCC 12's LeakSanitizer reads the dynamic TLS that it learns of through __tls_get_addr and
// crashes in its own tracer at exit on a bogus range that some runs leave there (libcups, loaded
// by Qt's print support): dynamic TLS is not tracked. The suppressions are the libraries'
// own caches, freed by nobody at exit. libcups's include the PPD cache that Qt's print support
// has it make for a driverless printer (cupsMarkOptions) and never frees; built without frame
// pointers, libcups ends the stacks that the fast unwinder records, so its leaks cannot be told
// apart by their caller. The program's own calls into it free all they get (CupsJob.cpp).

extern "C" const char* __asan_default_options();
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __ubsan_default_options();

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libcups.so.2\n";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
