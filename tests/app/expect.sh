#!/bin/sh
# expect.sh CODE REGEX COMMAND...: runs COMMAND, passes when it exits with CODE and prints a line matching REGEX.
code=$1; regex=$2; shift 2
out=$("$@" 2>&1); rc=$?
printf '%s\n' "$out"
if [ "$rc" -ne "$code" ]; then echo "expected exit code $code, got $rc"; exit 1; fi
if ! printf '%s\n' "$out" | grep -Eq -- "$regex"; then echo "expected output matching: $regex"; exit 1; fi
exit 0
