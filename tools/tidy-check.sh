#!/usr/bin/env bash
# clang-tidy 14 over every C++ file of src/ of a build (default build/, after a build), with the
# checks of .clang-tidy; any finding fails. See tools/clang-check.sh.
exec bash "$(dirname "$0")/clang-check.sh" --tidy "$@"
