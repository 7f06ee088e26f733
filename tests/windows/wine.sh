#!/bin/sh
# Runs a Windows program under Wine for CTest and the build (CMAKE_CROSSCOMPILING_EMULATOR),
# without Wine's debug chatter.
exec env WINEDEBUG=-all wine "$@"
