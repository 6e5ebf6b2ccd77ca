#!/usr/bin/env bash
# The web page's checks beyond the program's own tests, one step per CTest test:
#
#   web_page_checks.sh install WORK SOURCE
#       npm ci of SOURCE/testing/browser's pinned checkers into WORK/checkers, unless the
#       lock file installed there is this one (the npm cache is WORK/npm-cache)
#   web_page_checks.sh pages WORK SOURCE QUIVEN FAULT_INJECTION MAKE_FULL_LEAGUE
#       the pages to check, in WORK/pages: the sample league, a full league, a full one of
#       30-character names, one of 16 nodes with hostile names and a full one whose nodes have
#       sent no data, each as one run makes it and after 30 nights with the history on (the
#       dated program; a few nodes away on some nights, but not on the 30-character names'
#       last, so that its page has all 255 nodes' tables and charts); WORK/pages.json lists them
#       with the node numbers of their sections and tables, as the text bulletin gives them, and
#       every page is held to 2 MB and 250 KB gzipped
#   web_page_checks.sh browser WORK SOURCE
#       every page in headless Chromium at a desktop's and a phone's size (check_pages.mjs)
#   web_page_checks.sh validator WORK
#       every page through the Nu HTML validator, in one JVM, warnings failing too
#   web_page_checks.sh tidy WORK
#       every page through tidy, which must find nothing to say
#
# A step skips (exit 77) only when a tool it needs is missing: node and npm, chromium, java,
# tidy. Anything the checks find fails it.
set -euo pipefail
step=$1
work=$2
skip() {
  echo "skipped: $*"
  exit 77
}
need() { command -v "$1" > /dev/null || skip "needs $1 (${2:-apt-get install $1})"; }

checkers=$work/checkers

case $step in
  install)
    source_dir=$3
    need node nodejs
    need npm
    lock=$source_dir/testing/browser/package-lock.json
    if [ -d "$checkers/node_modules" ] && cmp -s "$lock" "$checkers/package-lock.json"; then
      echo "the checkers of this lock file are installed in $checkers"
      exit 0
    fi
    rm -rf "$checkers"
    mkdir -p "$checkers"
    cp "$source_dir/testing/browser/package.json" "$lock" "$checkers/"
    # Node trusts its own list of authorities only: the machine's (a proxy's among them) are
    # added when the environment names none.
    bundle=/etc/ssl/certs/ca-certificates.crt
    if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$bundle" ]; then export NODE_EXTRA_CA_CERTS=$bundle; fi
    # No install scripts: vnu-jar's would fetch a Java runtime, and the machine's is used.
    npm ci --prefix "$checkers" --cache "$work/npm-cache" --ignore-scripts --no-audit --no-fund
    ;;

  pages)
    source_dir=$3 quiven=$4 dated_quiven=$5 make_full_league=$6
    pages=$work/pages
    rm -rf "$pages"
    mkdir -p "$pages"
    # A league of each kind in DIR: sample, full, long, hostile or empty; of a night of a
    # history when a date is given, a few nodes away on some (unless a fourth argument says
    # every node is in).
    make_league() {
      local kind=$1 dir=$2 date=${3:-2026-12-20} away=${3:+--nodes-away}
      [ -z "${4:-}" ] || away=
      case $kind in
        sample) [ -d "$dir" ] || cp -R "$source_dir/examples/sample-league" "$dir" ;;
        full) "$make_full_league" --date "$date" $away "$dir" ;;
        long) "$make_full_league" --long-names --date "$date" $away "$dir" ;;
        hostile) "$make_full_league" --hostile-names --nodes 16 --date "$date" $away "$dir" ;;
        empty) "$make_full_league" --no-data --date "$date" $away "$dir" ;;
      esac
    }
    manifest=$work/pages.json
    separator=
    {
      printf '{"browser": "%s", "pages": [' "$(command -v chromium || echo /usr/bin/chromium)"
      for kind in sample full long hostile empty; do
        for history in "" history; do
          name=$kind${history:+-with-history}
          dir=$pages/$name
          if [ -z "$history" ]; then
            make_league "$kind" "$dir"
            printf 'QuivenHtml TRUE\r\n' >> "$dir/RESOURCE.DAT"
            (cd "$dir" && "$quiven" -q > /dev/null)
          else
            # Thirty nights in a row, the league's figures moving between them.
            for night in $(seq 0 29); do
              date=$(date -u -d "2026-11-24 + $night days" +%F)
              whole=
              [ "$kind" = long ] && [ "$night" -eq 29 ] && whole=whole
              make_league "$kind" "$dir" "$date" $whole
              grep -aq QuivenHtml "$dir/RESOURCE.DAT" ||
                printf 'QuivenHtml TRUE\r\nQuivenHistory TRUE\r\nQuivenNews TRUE\r\n' >> "$dir/RESOURCE.DAT"
              (cd "$dir" && QUIVEN_DATE=$date "$dated_quiven" -q > /dev/null)
            done
          fi
          # The text bulletin's sections, and those with a row of an empire in them.
          read -r sections tables < <(awk '
            /^\^TXT[0-9]+/ { node = substr($0, 5) + 0; all = all sep node; sep = ","; inside = 1; next }
            /^\^END/ { inside = 0 }
            inside && /^\| <[A-Y]> / && !(node in shown) { shown[node] = 1; with = with tsep node; tsep = "," }
            END { print "[" all "]", "[" with "]" }' "$dir/BRSCORES.TXT")
          printf '%s\n  {"name": "%s", "path": "%s", "text": "%s", "sections": %s, "tables": %s, "news": %s}' \
            "$separator" "$name" "$dir/QUIVEN.HTM" "$dir/BRSCORES.TXT" "$sections" "$tables" \
            "$([ -n "$history" ] && echo true || echo false)"
          separator=,
        done
      done
      printf '\n]}\n'
    } > "$manifest"
    cat "$manifest"
    # Every page, as a file and as a web server sends it.
    status=0
    for page in "$pages"/*/QUIVEN.HTM; do
      name=$(basename "$(dirname "$page")")
      bytes=$(wc -c < "$page") gzipped=$(gzip -6c "$page" | wc -c)
      echo "$name: $bytes bytes, $gzipped gzipped"
      if [ "$bytes" -gt 2000000 ] || [ "$gzipped" -gt 250000 ]; then
        echo "the $name page is over 2 MB or 250 KB gzipped" >&2
        status=1
      fi
    done
    exit $status
    ;;

  browser)
    source_dir=$3
    need node nodejs
    need chromium
    [ -d "$checkers/node_modules" ] || { need npm; echo "no checkers in $checkers: the install step failed" >&2; exit 1; }
    CHECKERS=$checkers node "$source_dir/testing/browser/check_pages.mjs" "$work/pages.json"
    ;;

  validator)
    need java default-jre-headless
    jar=$checkers/node_modules/vnu-jar/build/dist/vnu.jar
    [ -f "$jar" ] || { need npm; echo "no $jar: the install step failed" >&2; exit 1; }
    # Every page in one JVM; a warning is a finding too.
    java -jar "$jar" --Werror --format gnu "$work"/pages/*/QUIVEN.HTM
    echo "the Nu HTML validator found nothing in: $(cd "$work/pages" && echo */QUIVEN.HTM)"
    ;;

  tidy)
    need tidy
    status=0
    for page in "$work"/pages/*/QUIVEN.HTM; do
      if ! findings=$(tidy -q -e --doctype html5 "$page" 2>&1) || [ -n "$findings" ]; then
        printf '%s\n%s\n' "$page" "$findings"
        status=1
      fi
    done
    [ $status -eq 0 ] && echo "tidy found nothing in: $(cd "$work/pages" && echo */QUIVEN.HTM)"
    exit $status
    ;;

  *)
    echo "usage: $0 install|pages|browser|validator|tidy WORK ..." >&2
    exit 2
    ;;
esac
