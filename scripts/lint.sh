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
# The simulation's folders stand one above another, in this order: world < physics < draw < edit <
# parts < run. A file includes only from its own folder and those below it, and every file lives in
# one of them.
simorder='world physics draw edit parts run'
simstray=$(git ls-files 'simulation/*' | grep -E '\.(cpp|h)$' | grep -v -E "^simulation/(${simorder// /|})/[^/]+$")
if [ -n "$simstray" ]; then echo "lint: a simulation file outside the folders $simorder:"; echo "$simstray"; fail=1; fi
simup=$(git ls-files 'simulation/*' | grep -E '\.(cpp|h)$' | xargs -r grep -H -n -E '#include *"simulation/' 2>/dev/null |
  awk -v order="$simorder" 'BEGIN { n = split(order, f, " "); for (i = 1; i <= n; i++) rank[f[i]] = i }
    { split($0, path, "/"); from = path[2]; match($0, /#include *"simulation\/[A-Za-z0-9_]+\//)
      inc = substr($0, RSTART, RLENGTH); sub(/\/$/, "", inc); sub(/.*\//, "", inc)
      if (!(inc in rank) || !(from in rank) || rank[inc] > rank[from]) print }')
if [ -n "$simup" ]; then echo "lint: an include running up the simulation's folders ($simorder):"; echo "$simup"; fail=1; fi
# The simulation steps, draws and edits the world it is handed; only the game's world's own
# files name the game's world.
simglobal=$(git ls-files 'simulation/*.cpp' 'simulation/*.h' | grep -v -x -E 'simulation/world/SimWorld\.(h|cpp)' | xargs -r grep -n -H -E '\bSim\(\)' 2>/dev/null)
if [ -n "$simglobal" ]; then echo "lint: the game's world reached inside the simulation:"; echo "$simglobal"; fail=1; fi
input=$(git ls-files 'simulation/*.cpp' 'simulation/*.h' | grep -v '^simulation/edit/' | xargs -r grep -l -w 'GKInputState' 2>/dev/null)
if [ -n "$input" ]; then echo "lint: the input state read outside simulation/edit/:"; echo "$input"; fail=1; fi
# Part types are named by the id header (simulation/world/PartTypeIds.h) or asked by their traits;
# only the families under simulation/parts/ spell an id by its number.
bareids=$(git ls-files 'simulation/*' 'game/*' 'tools/*' 'fuzz/*' 'bench/*' 'app/*' 'tests/simulation/*' 'tests/game/*' 'tests/tools/*' |
  grep -E '\.(cpp|h)$' | grep -v '^simulation/parts/' |
  xargs -r grep -n -H -E 'type *[!=]= *[0-9]|IsTypeOneOf\([^)]*\{ *[0-9]' 2>/dev/null)
if [ -n "$bareids" ]; then echo "lint: a part type spelled by its number outside simulation/parts/:"; echo "$bareids"; fail=1; fi
# Each field of the simulation's context has one writer beside it (simulation/world/SimContext.h);
# the run counters are the machine run's (simulation/run/MachineRun.cpp), and the watcher's test
# sets the frame count its step sees. Any other assignment, compound assignment or increment of a
# field, and any non-const reference or pointer to the context or one of its fields, is refused. The
# fields are matched by name as text. A header filled by hand and handed to a setter is fine.
ctxfields='gameMode|gameOptions|selectedPart|scrollX|scrollY|runFrameLimit|heldPartPlacement|dragLineColour|dragLineFrom|dragLineTo|levelHeader'
ctxwrite='(=[^=]|[-+*/%|&^]=|<<=|>>=|\+\+|--)'
ctxwrites=$(git ls-files '*.cpp' '*.h' | grep -v -x 'simulation/world/SimContext\.h' | xargs -r perl -ne '
  my $s = $_; $s =~ s{//.*}{};
  my $f = "'"$ctxfields"'"; my $w = q{'"$ctxwrite"'};
  my $others = $ARGV !~ m{^(simulation/run/MachineRun\.cpp|tests/simulation/parts/HostPartsTest\.cpp)$};
  $f .= "|runFrameCount|solvedSettleCount" if $others;
  my $field = qr/context\s*(?:\.|->)\s*(?:$f)\b(?:\s*\.\s*\w+|\s*\[[^\]]*\])*/;
  print "$ARGV:$.: " . ($_ =~ s/^\s+//r) if $s =~ /$field\s*$w/ || $s =~ /(?:\+\+|--)\s*[\w().>-]*?$field/ ||
      $s =~ /(?<!const )\bSimContext\s*[&*]\s*\w+\s*=/ && $s =~ /\bcontext\b/ ||
      $s =~ /(?<!const )\b(?:[\w:]+\s*&\s*\w+\s*=\s*|[\w:]+\s*\*\s*\w+\s*=\s*&\s*|char\s*\*\s*\w+\s*=\s*)[\w().>-]*?$field\s*;/ ||
      $s =~ /\b(?:memcpy|memset|memmove|strcpy|strncpy|strcat|snprintf|sprintf)\s*\(\s*[^,]*$field/;
  close ARGV if eof')
if [ -n "$ctxwrites" ]; then echo "lint: a context field written outside its setter:"; echo "$ctxwrites"; fail=1; fi
win=$(git ls-files '*.cpp' '*.h' | xargs -r grep -n -w -E 'HWND|HDC|LPARAM|WPARAM|LRESULT|HINSTANCE|DWORD|LPSTR|windows\.h' 2>/dev/null)
if [ -n "$win" ]; then echo "lint: Windows type names:"; echo "$win"; fail=1; fi
# Names (README "Code style"): constants are kTitleCase, except the upper-case message, key and
# style names and the few long-standing global names listed here.
partnames='DialogStillOpen|VoiceFileTable|GenericBoxInsets|GenericTextInsets|GenericButtonArea|GenericButton1Insets|GenericButton2Insets|GKWindowClassName|GKAttenuationTable|DefaultPlayerName|CurrentSaveName|CosTable|CategoryNames|AtanTable'
consts=$(git ls-files '*.cpp' '*.h' | xargs -r perl -ne '
  if (/^(?:(?:inline|static|extern)\s+)*(?:constexpr|const)\s+[^()=;{]*?\b([A-Za-z_]\w*)(?:\[[^\]]*\])*\s*(?:=|\{|;)/ ||
      /^\s+static\s+(?:inline\s+)?constexpr\s+[^()=;{]*?\b([A-Z]\w*)(?:\[[^\]]*\])*\s*(?:=|\{|;)/) {
    my $n = $1;
    print "$ARGV:$.: $n\n" unless $n =~ /^k[A-Z0-9][A-Za-z0-9]*$/ || $n =~ /^[A-Z][A-Z0-9_]*$/ || $n =~ /^('"$partnames"')$/;
  }
  close ARGV if eof')
if [ -n "$consts" ]; then echo "lint: constants not named kTitleCase:"; echo "$consts"; fail=1; fi
# Private data members (and protected ones outside test fixtures) end in "_".
members=$(git ls-files '*.cpp' '*.h' | xargs -r perl -ne '
  BEGIN { @c = (); $d = 0 }
  if ($. == 1) { @c = (); $d = 0 }
  my $s = $_; $s =~ s{//.*}{};
  push @c, [$d + 1, $1 eq "class" ? "private" : "public"] if $s =~ /^\s*(class|struct)\s+\w+[^;]*\{/;
  $c[-1][1] = $1 if @c && $s =~ /^\s*(private|protected|public)\s*:/;
  if (@c && $d == $c[-1][0] && ($c[-1][1] eq "private" || ($c[-1][1] eq "protected" && $ARGV !~ m{^tests/})) &&
      $s !~ /\(/ && $s !~ /^\s*(using|friend|typedef|enum|class|struct|static|template)\b/ &&
      $s =~ /^\s*[\w:<>,\s\*&\[\]]+?[\s\*&>]([A-Za-z]\w*)\s*(\[[^\]]*\])*\s*(=[^;]*|\{[^;]*\})?;/ && $1 !~ /_$/) {
    print "$ARGV:$.: $1\n";
  }
  $d += (() = $s =~ /\{/g) - (() = $s =~ /\}/g);
  pop @c while @c && $d < $c[-1][0];
  close ARGV if eof')
if [ -n "$members" ]; then echo "lint: private data members without a trailing _:"; echo "$members"; fail=1; fi
# One count for every file (a process per file took minutes on a loaded machine).
while read -r n f; do
  if [ "$n" -gt 2000 ] && ! head -n 5 "$f" | grep -q 'long-file:'; then
    echo "lint: $f has $n lines and no 'long-file:' reason in its first lines"; fail=1
  fi
done < <(git ls-files -z '*.cpp' '*.h' | xargs -0 -r wc -l | grep -v ' total$')
unformatted=$(git ls-files '*.cpp' '*.h' | xargs -r -P "$(nproc)" -n 40 clang-format-14 --dry-run -Werror 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: error' | cut -d: -f1 | sort -u)
if [ -n "$unformatted" ]; then echo "lint: not formatted by clang-format-14 (run clang-format-14 -i FILE):"; echo "$unformatted"; fail=1; fi
exit $fail
