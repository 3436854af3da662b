#!/bin/sh
# expect_lines.sh CODE EXPECTED COMMAND...: runs COMMAND and passes when it exits with CODE and its output
# has a line matching each "+ REGEX" line of the file EXPECTED and no line matching any "- REGEX" line.
code=$1; expected=$2; shift 2
out=$("$@" 2>&1); rc=$?
printf '%s\n' "$out"
failed=0
if [ "$rc" -ne "$code" ]; then echo "expected exit code $code, got $rc"; failed=1; fi
while IFS= read -r line; do
  sign=${line%% *}; regex=${line#* }
  case "$sign" in
    +) if ! printf '%s\n' "$out" | grep -Eq -- "$regex"; then echo "expected a line matching: $regex"; failed=1; fi ;;
    -) if printf '%s\n' "$out" | grep -Eq -- "$regex"; then echo "expected no line matching: $regex"; failed=1; fi ;;
  esac
done < "$expected"
exit $failed
