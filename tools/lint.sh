#!/usr/bin/env bash
# Hygiene the build does not catch, each failure naming its file:
#   - C++ sources and headers that differ from clang-format with the repo's .clang-format;
#   - JSON under assets/ that is not in the scenefmt layout;
#   - file(GLOB ...) / file(GLOB_RECURSE ...) patterns in a CMakeLists.txt whose folder does not
#     exist (a glob over a missing folder matches nothing and says nothing).
# Exits 1 when anything is flagged.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
fail() {
  echo "lint: $*" >&2
  status=1
}

# --- C++ formatting --------------------------------------------------------------------------
while IFS= read -r -d '' f; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || fail "$f: differs from clang-format"
done < <(find . \( -path ./build -o -path ./.git \) -prune -o -type f \
  \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) -print0 | sort -z)

# --- scene JSON layout -----------------------------------------------------------------------
# Compiled here so the check needs no configured build tree; it takes a few seconds.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
if g++ -std=c++20 -O1 -o "$tmp/scenefmt" tools/scenefmt.cpp; then
  "$tmp/scenefmt" --check assets >"$tmp/differs"
  rc=$?
  while IFS= read -r f; do
    fail "$f: not in the scenefmt layout (run scenefmt on it)"
  done <"$tmp/differs"
  # 0: all formatted, 1: some named above; anything else is unreadable JSON, reported by scenefmt.
  ((rc > 1)) && fail "scenefmt could not read some JSON under assets/"
else
  fail "tools/scenefmt.cpp does not compile"
fi

# --- CMake globs over missing folders --------------------------------------------------------
# Prints one pattern a line from every file(GLOB|GLOB_RECURSE ...) call, however many lines
# the call spans; the call's options and its result variable are dropped.
glob_patterns() {
  awk '
    { sub(/#.*/, "") }
    !inside && match($0, /file[ \t]*\([ \t]*GLOB(_RECURSE)?[ \t]/) {
      inside = 1; text = substr($0, RSTART); $0 = ""
    }
    inside {
      text = text " " $0
      if (index(text, ")")) {
        sub(/\).*/, "", text); sub(/^file[ \t]*\(/, "", text)
        n = split(text, tok, /[ \t]+/); skip = 0; seen = 0
        for (i = 1; i <= n; i++) {
          t = tok[i]
          if (t == "") continue
          if (skip) { skip = 0; continue }
          if (t == "GLOB" || t == "GLOB_RECURSE" || t == "CONFIGURE_DEPENDS" || t == "FOLLOW_SYMLINKS") continue
          if (t == "RELATIVE" || t == "LIST_DIRECTORIES") { skip = 1; continue }
          if (!seen) { seen = 1; continue }  # the result variable
          gsub(/"/, "", t); print t
        }
        inside = 0; text = ""
      }
    }' "$1"
}
while IFS= read -r -d '' cm; do
  dir="$(dirname "$cm")"
  while IFS= read -r pat; do
    p="${pat//\$\{CMAKE_SOURCE_DIR\}/$PWD}"
    p="${p//\$\{PROJECT_SOURCE_DIR\}/$PWD}"
    p="${p//\$\{CMAKE_CURRENT_SOURCE_DIR\}/$PWD/$dir}"
    [[ "$p" == *'${'* ]] && continue  # other variables are not ours to guess
    [[ "$p" == /* ]] || p="$dir/$p"
    # The folder is everything before the first wildcard, up to its last '/'.
    head="${p%%[*?[]*}"
    folder="${head%/*}"
    [ "$head" = "$p" ] && folder="$(dirname "$p")"
    folder="${folder#./}"
    [ -d "$folder" ] || fail "$cm: glob \"$pat\" names a folder that does not exist (${folder#"$PWD"/})"
  done < <(glob_patterns "$cm")
done < <(find . \( -path ./build -o -path ./.git \) -prune -o -name CMakeLists.txt -print0 | sort -z)

exit $status
