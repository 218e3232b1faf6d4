// A console program's entry point: the UCRT's arguments and environment, the initialisers, main, exit.

#include "runtime.hpp"

extern "C" {
int __cdecl main(int, char**, char**);

int mainCRTStartup(void) {
    __security_init_cookie();
    _set_app_type(_crt_console_app);
    _configure_narrow_argv(_crt_argv_unexpanded_arguments);
    _initialize_narrow_environment();
    if (!RunImageInitialisers()) {
        return 255;
    }
    exit(main(*__p___argc(), *__p___argv(), _get_initial_narrow_environment()));
}
}
