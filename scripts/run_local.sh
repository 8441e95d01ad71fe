#!/usr/bin/env bash
# Kept for old habits: the local deployment is "./kx demo" now.
exec "$(cd "$(dirname "$0")/.." && pwd)/kx" demo "$@"
