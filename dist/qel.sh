#!/bin/sh
# Starts Qel from its own folder, where QEL.TXT is read and QEL.LOG is written.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/qel/qel" "$@"
