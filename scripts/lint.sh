#!/usr/bin/env bash
# House rules the compiler does not check.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
fail=0
sdl=$(git ls-files '*.cpp' '*.h' | grep -v '^platform/sdl/' | xargs -r grep -l -E '#include *[<"]SDL' 2>/dev/null)
if [ -n "$sdl" ]; then echo "lint: SDL included outside platform/sdl/:"; echo "$sdl"; fail=1; fi
seam=$(git ls-files 'core/*' 'sound/*' 'graphics/*' 'ui/*' 'simulation/*' 'game/*' 'app/*' | grep -E '\.(cpp|h)$' | xargs -r grep -l -E '#include *"platform/(headless/|Backend\.h)' 2>/dev/null)
if [ -n "$seam" ]; then echo "lint: the headless back-end or the back-end seam included above platform/:"; echo "$seam"; fail=1; fi
up=$(git ls-files 'simulation/*.cpp' 'simulation/*.h' | xargs -r grep -n -H -E '#include *"(platform|ui|game)/' 2>/dev/null)
if [ -n "$up" ]; then echo "lint: the simulation includes a layer it must reach through its hooks:"; echo "$up"; fail=1; fi
win=$(git ls-files '*.cpp' '*.h' | xargs -r grep -n -w -E 'HWND|HDC|LPARAM|WPARAM|LRESULT|HINSTANCE|DWORD|LPSTR|windows\.h' 2>/dev/null)
if [ -n "$win" ]; then echo "lint: Windows type names:"; echo "$win"; fail=1; fi
while read -r f; do
  n=$(wc -l < "$f")
  if [ "$n" -gt 2000 ] && ! head -n 5 "$f" | grep -q 'long-file:'; then
    echo "lint: $f has $n lines and no 'long-file:' reason in its first lines"; fail=1
  fi
done < <(git ls-files '*.cpp' '*.h')
unformatted=$(git ls-files '*.cpp' '*.h' | xargs -r clang-format-14 --dry-run -Werror 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: error' | cut -d: -f1 | sort -u)
if [ -n "$unformatted" ]; then echo "lint: not formatted by clang-format-14 (run clang-format-14 -i FILE):"; echo "$unformatted"; fail=1; fi
exit $fail
