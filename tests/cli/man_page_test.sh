#!/usr/bin/env bash
# The manual page made from the program's help has a section for every
# command the program lists, the exit statuses and the pages to see also,
# and renders without a warning.
#   man_page_test.sh PAGE.gz PROGRAM
set -euo pipefail
page=$1
program=$2
failed=0
for command in $("$program" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'); do
    if ! zcat "$page" | grep -qx ".SS $command"; then
        echo "FAILED: no section for $command"
        failed=1
    fi
done
for section in "EXIT STATUS" "SEE ALSO"; do
    if ! zcat "$page" | grep -qx ".SH \"$section\""; then
        echo "FAILED: no $section section"
        failed=1
    fi
done
if command -v groff >/dev/null; then
    warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
    if [[ -n $warnings ]]; then
        echo "FAILED: groff warns: $warnings"
        failed=1
    fi
fi
exit $failed
