#!/bin/sh
# The installed assets are the default folder; an --assets given on this command line comes
# later and wins. Every other path (--out, --sheet) stays relative to where this is run.
exec @LIBDIR@/@PROGRAM@ --assets @DATADIR@/assets "$@"
