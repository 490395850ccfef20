#!/bin/sh
# Ember Vale reads everything it shows from assets/ under the working directory: run it
# from its installed data.
cd @DATADIR@ || exit 1
exec @LIBDIR@/ember_vale "$@"
