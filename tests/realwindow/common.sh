# Helpers for the real-window scripts (sourced). They run under tests/support/xvfb-run.sh, so
# DISPLAY names a private server.
. "$(dirname "${BASH_SOURCE[0]}")/../support/x11.sh"
