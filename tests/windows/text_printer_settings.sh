#!/bin/bash
# SPDX-License-Identifier: MIT
# The Windows text printer's print settings, under Wine against the private
# print server: each row prints a small file on Gamma with its options and
# reads back what reached the server, the pages (pdftotext, pdfinfo) and the
# job's attributes (Get-Job-Attributes through ipptool).
#   text_printer_settings.sh QUILLMARK_PRINT_EXE [ROW...]
# (default: every row but "orientation attribute")
# The row "orientation attribute" asks whether Wine gives the job the
# orientation as an attribute; it ends with status 77 (skipped) and says so
# when Wine does not.
set -euo pipefail
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
exe=$(realpath -- "${1:?usage: text_printer_settings.sh QUILLMARK_PRINT_EXE [ROW...]}")
shift
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
root=$(dirname -- "$(dirname -- "$here")")
server=${QUILLMARK_PRINT_SERVER:?runs against the private print server}
out=$server/out/Gamma
socket=$(realpath -- "$server/cups.sock")
printer_uri="ipp://$(printf '%s' "$socket" | sed 's|/|%2F|g')/printers/Gamma"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows() { printf 'Z:%s' "${1//\//\\}"; }

# The files: 150 numbered lines; three and five pages by form feeds; a long
# line (wrapped or cut) between short ones, and a form feed inside a line.
for n in $(seq 150); do printf 'line number %d\n' "$n"; done > "$work/numbered.txt"
printf 'first page\fsecond page\fthird page\n' > "$work/three.txt"
printf 'one\ftwo\fthree\ffour\ffive\n' > "$work/five.txt"
long_name=a-name-long-enough-to-reach-the-date-MIDDLE-of-it-and-on-until-it-ends.txt
printf 'a line\n' > "$work/$long_name"
{
    printf 'short start\n'
    for n in $(seq 40); do printf 'word%02d ' "$n"; done
    printf 'TAILMARK\nshort end\nfeed\fstill four\nfive\n'
} > "$work/long.txt"

# Files for the sides: empty, one, three and four pages by form feeds; a file long
# enough for several pages in UTF-16 with CR LF line ends and one with CR
# alone, each with a line that wraps over a page's end; one long line that
# runs over pages.
printf 'only page\n' > "$work/one.txt"
: > "$work/empty.txt"
printf 'one\ftwo\fthree\ffour\n' > "$work/four.txt"
for n in $(seq 130); do
    printf 'line %d' "$n"
    [ $((n % 50)) -eq 0 ] && for w in $(seq 30); do printf ' wrapped%02d' "$w"; done
    printf '\r\n'
done > "$work/crlf.txt"
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$work/crlf.txt"; } > "$work/utf16.txt"
tr '\n' '\r' < "$work/numbered.txt" > "$work/cr.txt"
for n in $(seq 900); do printf 'word%03d ' "$n"; done > "$work/one-line.txt"

# Pictures, made with Ghostscript (the print server's filters need it): a
# wide PNG and a tall JPEG of one dark colour; a GIF of one black pixel,
# written byte by byte; the PNG named .txt and text named .png (a file is
# told by its first bytes). Files that are refused: headers that claim more
# pixels than are printed (the PNG's with its checksum), a PNG cut short
# after its signature, one larger than 64 MB (sparse), a PDF, PostScript and
# the start of a TIFF image; and the text printed after each.
picture() {
    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE="$1" -g"$2" -r72 -sOutputFile="$work/$3" \
        -c "$4 setrgbcolor 0 0 ${2%x*} ${2#*x} rectfill showpage"
}
picture png16m 300x150 wide.png "0 0 0.6"
picture jpeg 100x300 tall.jpg "0.6 0 0"
printf 'GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x00\x00\x00\x00\x00' > "$work/dot.gif"
printf ',\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;' >> "$work/dot.gif"
cp "$work/wide.png" "$work/picture.txt"
printf 'plain words in a file named like a picture\n' > "$work/words.png"
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x75\x30\x00\x00\x75\x30\x08\x02\x00\x00\x00\xe9\x45\x6f\xed' \
    > "$work/huge.png"
printf '\x00\x00\x00\x00IDAT\x35\xaf\x06\x1e' >> "$work/huge.png"
printf 'GIF89a\xff\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x02D\x01\x00;' > "$work/huge.gif"
printf '\x89PNG\r\n\x1a\nnot the rest of a picture' > "$work/cut.png"
printf '\x89PNG\r\n\x1a\n' > "$work/big.png"
truncate -s 65M "$work/big.png"
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile="$work/doc.pdf" -c showpage
printf '%%!PS-Adobe-3.0\n%%%%Pages: 1\n%%%%EndComments\nshowpage\n' > "$work/doc.ps"
printf 'II*\x00\x08\x00\x00\x00' > "$work/scan.tif"
printf 'the next file\n' > "$work/next.txt"

cat > "$work/job.test" <<'TEST'
{
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job
  ATTR name requesting-user-name $user
  ATTR keyword requested-attributes all
}
TEST

fails=0
problem() {
    echo "FAIL: $row: $*" >&2
    fails=$((fails + 1))
}

# Prints FILE with the options; sets status, said (the result line or the
# message), pdf (the job's file on the server) and job (its CUPS job id).
# Another file among the options is printed before FILE: then pdf is the
# first job that reached the server.
print() {
    local file=$1
    shift
    last="$* $file"
    for _ in $(seq 120); do
        [ -z "$(lpstat -o 2>/dev/null)" ] && break
        sleep 0.5
    done
    rm -f "$out"/*
    status=0
    said=$(bash "$root/scripts/windows/wine.sh" "$exe" -d Gamma "$@" "$(windows "$work/$file")" 2>&1) || status=$?
    # The text printer says why whenever it fails; status 1 without a word
    # is Wine that did not start it (seen once in many runs, after the
    # spooler tests): said on stderr, and started once more.
    if [ "$status" -eq 1 ] && [ -z "$said" ]; then
        echo "note: $row: Wine ended quillmark-print $* $file with status 1 and no word; started again" >&2
        status=0
        said=$(bash "$root/scripts/windows/wine.sh" "$exe" -d Gamma "$@" "$(windows "$work/$file")" 2>&1) ||
            status=$?
    fi
    pdf=
    job=
    grep -q "request id is" <<<"$said" || return 0
    for _ in $(seq 240); do
        pdf=$(find "$out" -name '*.pdf' | head -n 1)
        [ -n "$pdf" ] && break
        sleep 0.5
    done
    [ -n "$pdf" ] || return 0
    job=$(basename "$pdf")
    job=$((10#${job%%-*}))
}

# The job's attribute NAME as the server keeps it; "(none)" when it has none.
attribute() {
    local value
    value=$(ipptool -tv -d job="$job" "$printer_uri" "$work/job.test" 2>&1 |
        sed -n "s/^ *$1 ([^)]*) = //p" | head -n 1)
    printf '%s\n' "${value:-(none)}"
}

expect_attribute() {
    local got
    got=$(attribute "$1")
    [ "$got" = "$2" ] || problem "job attribute $1 is $got, expected $2"
}

pages_of() { pdfinfo "$pdf" | sed -n 's/^Pages: *//p'; }
page_text() { pdftotext -enc UTF-8 -layout -f "$1" -l "$1" "$pdf" -; }
# The page numbers of the headers or footers, in the order of the PDF's pages.
page_order() { pdftotext "$pdf" - | sed -n 's/^Page \([0-9]*\).*/\1/p' | tr '\n' ' '; }
contains() { grep -qF -- "$2" <<<"$1" || problem "no \"$2\" in: $(head -c 300 <<<"$1")"; }
lacks() { ! grep -qF -- "$2" <<<"$1" || problem "\"$2\" should not be in: $(head -c 300 <<<"$1")"; }
printed() {
    [ "$status" -eq 0 ] && [ -n "$pdf" ] || { problem "status $status, no job ($last): $said"; return 1; }
}

row_listing() {
    print three.txt --header=listing
    printed || return 0
    local second
    second=$(page_text 2)
    contains "$second" "three.txt"
    contains "$second" "Page 2 of 3"
    # The file's date as the user's locale writes it: the year is in it.
    contains "$second" "$(date -r "$work/three.txt" +%Y)"
    contains "$second" "second page"
    contains "$(page_text 3)" "Page 3 of 3"
    # Too long a name loses its middle rather than running into the date.
    print "$long_name" --header=listing
    printed || return 0
    local first
    first=$(page_text 1)
    contains "$first" "a-name-long"
    contains "$first" "it-ends.txt"
    lacks "$first" "MIDDLE"
    contains "$first" "Page 1 of 1"
}

row_plain() {
    print three.txt
    printed || return 0
    local second
    second=$(page_text 2)
    contains "$second" "three.txt"
    contains "$second" "Page 2"
    lacks "$second" "of 3"
}

row_no_header() {
    print three.txt --header=none
    printed || return 0
    local second
    second=$(page_text 2)
    contains "$second" "second page"
    lacks "$second" "three.txt"
    lacks "$second" "Page"
}

row_line_numbers() {
    print long.txt --line-numbers
    printed || return 0
    local text
    text=$(pdftotext -enc UTF-8 -layout "$pdf" -)
    grep -qE '^ *1 +short start' <<<"$text" || problem "line 1 has no number: $text"
    grep -qE '^ *2 +word01' <<<"$text" || problem "line 2 has no number: $text"
    # The long line's wrapped rows have no number; the line after it is 3.
    grep -qE '^ *3 +short end' <<<"$text" || problem "the line after the wrapped one is not 3: $text"
    # Line numbers count line breaks: the text after a form feed is still
    # line 4, on the next page, and gets no number of its own.
    grep -qE '^ *4 +feed' <<<"$text" || problem "no line 4: $text"
    grep -qE '^ +still four' <<<"$text" || problem "the rest of line 4 is numbered: $text"
    grep -qE '^ *5 +five' <<<"$text" || problem "no line 5: $text"
    [ "$(grep -cE '^ *[0-9]+ +[a-zA-Z]' <<<"$text")" -eq 5 ] || problem "other rows than the lines' first are numbered: $text"
    contains "$text" "TAILMARK"
}

row_cut_lines() {
    print long.txt --cut-lines
    printed || return 0
    local text
    text=$(pdftotext -enc UTF-8 -layout "$pdf" -)
    contains "$text" "word01"
    lacks "$text" "TAILMARK"
    contains "$text" "short end"
}

row_font_size() {
    print numbered.txt
    printed || return 0
    local normal
    normal=$(pages_of)
    print numbered.txt --font-size=20
    printed || return 0
    [ "$(pages_of)" -gt "$normal" ] || problem "20 points: $(pages_of) pages, 10 points: $normal"
    contains "$said" "($(pages_of) page(s))"
    print numbered.txt --font-size=6.5
    printed || return 0
    [ "$(pages_of)" -lt "$normal" ] || problem "6.5 points: $(pages_of) pages, 10 points: $normal"
}

row_pages() {
    print three.txt -P 2-3
    printed || return 0
    [ "$(pages_of)" -eq 2 ] || problem "-P 2-3 printed $(pages_of) pages"
    contains "$said" "(2 page(s))"
    [ "$(page_order)" = "2 3 " ] || problem "pages $(page_order)"
    print three.txt -P 5-
    [ "$status" -eq 5 ] || problem "-P beyond the file: status $status"
    contains "$said" "none of its 3 page(s)"
    [ -z "$pdf" ] || problem "-P beyond the file printed $pdf"
}

row_copies() {
    print three.txt -n 2 -o collate=true
    printed || return 0
    expect_attribute copies 2
    expect_attribute collate true
    [ "$(page_order)" = "1 2 3 1 2 3 " ] || problem "collated copies came as $(page_order)"
    print three.txt -n 2 -o collate=false
    printed || return 0
    expect_attribute collate false
    [ "$(page_order)" = "1 1 2 2 3 3 " ] || problem "uncollated copies came as $(page_order)"
}

row_sides() {
    local sides
    for sides in two-sided-long-edge two-sided-short-edge one-sided; do
        print three.txt -o "sides=$sides"
        printed || return 0
        expect_attribute sides "$sides"
    done
}

row_paper() {
    local media attribute size
    while read -r media attribute size; do
        print three.txt -o "media=$media"
        printed || return 0
        expect_attribute media "$attribute"
        pdfinfo "$pdf" | grep -q "^Page size: *$size" || problem "media=$media: $(pdfinfo "$pdf" | grep 'Page size')"
    done <<'PAPERS'
A5 A5 420 x 595
iso_a4_210x297mm A4 595 x 842
na_letter_8.5x11in Letter 612 x 792
Legal Legal 612 x 1008
PAPERS
}

# True when the first words on page 1 of the job run up the page (taller
# than wide): the driver draws a landscape page turned on the paper.
turned() {
    local box
    box=$(pdftotext -bbox -f 1 -l 1 "$pdf" - | grep -m 1 '<word ' || true)
    [ -n "$box" ] || { problem "no words on page 1"; return 2; }
    awk -v box="$box" 'BEGIN {
        n = split(box, part, "\"")
        for (i = 1; i < n; i += 2) { key = part[i]; gsub(/.* /, "", key); sub(/=$/, "", key); value[key] = part[i + 1] }
        exit !((value["yMax"] - value["yMin"]) > (value["xMax"] - value["xMin"]))
    }'
}

# Landscape reaches the pages, turned on the paper (see turned).
row_landscape() {
    local option
    for option in landscape orientation-requested=4; do
        print numbered.txt -o "$option"
        printed || return 0
        turned || problem "-o $option: the text is not turned"
    done
    print numbered.txt -o orientation-requested=3
    printed || return 0
    ! turned || problem "-o orientation-requested=3: the text is turned"
}

# Several pages a sheet, made smaller: two side by side on the sheet
# turned, four on the sheet as it is; every page's text is there.
row_pages_a_sheet() {
    local up sheets turn
    while read -r up sheets turn; do
        print five.txt -o "number-up=$up"
        printed || return 0
        [ "$(pages_of)" -eq "$sheets" ] || problem "number-up=$up: $(pages_of) sheets, expected $sheets"
        contains "$said" "($sheets page(s))"
        [ "$(page_order)" = "1 2 3 4 5 " ] || problem "number-up=$up: pages $(page_order)"
        if [ "$turn" = turned ]; then
            turned || problem "number-up=$up: the sheet is not turned"
        else
            ! turned || problem "number-up=$up: the sheet is turned"
        fi
    done <<'SHEETS'
2 3 turned
4 2 upright
SHEETS
    print five.txt -o number-up=2 -P 2-4
    printed || return 0
    [ "$(pages_of)" -eq 2 ] || problem "number-up=2 -P 2-4: $(pages_of) sheets"
    [ "$(page_order)" = "2 3 4 " ] || problem "number-up=2 -P 2-4: pages $(page_order)"
}

# --pages says the pages printing sends, whatever the options.
row_page_count() {
    local options counted
    while read -r -a options; do
        counted=$(bash "$root/scripts/windows/wine.sh" "$exe" -d Gamma "${options[@]}" --pages \
            "$(windows "$work/numbered.txt")" | cut -f1)
        print numbered.txt "${options[@]}"
        printed || return 0
        [ "$counted" = "$(pages_of)" ] || problem "${options[*]}: --pages says $counted, printed $(pages_of)"
    done <<'OPTIONS'
--header=plain
--font-size=7 --header=listing --line-numbers
-o number-up=4 -P 2-
-o landscape --cut-lines
OPTIONS
}

# The printed pages, each as the number of its footer ("Page N"), or
# "blank" for a page with nothing on it at all.
sides_printed() {
    local page text number list=
    for page in $(seq "$(pages_of)"); do
        text=$(pdftotext -f "$page" -l "$page" "$pdf" -)
        number=$(sed -n 's/^Page \([0-9]*\).*/\1/p' <<<"$text" | head -n 1)
        if [ -z "$(tr -d '[:space:]' <<<"$text")" ]; then
            number=blank
        elif [ -z "$number" ]; then
            number="?"
        fi
        list+="$number "
    done
    printf '%s\n' "${list% }"
}

# --fronts, --backs, --blank-backs and --reverse: the sides printed, in
# their order, with the copies the text printer makes itself; --pages says
# as many; the job is one copy on one side, whatever -n and -o sides say.
row_fronts_and_backs() {
    local file expected options counted
    while IFS='|' read -r file expected options; do
        read -r -a options <<<"$options"
        print "$file" "${options[@]}"
        printed || continue
        [ "$(sides_printed)" = "$expected" ] ||
            problem "$file ${options[*]}: printed $(sides_printed), expected $expected"
        contains "$said" "($(wc -w <<<"$expected") page(s))"
        counted=$(bash "$root/scripts/windows/wine.sh" "$exe" -d Gamma "${options[@]}" --pages \
            "$(windows "$work/$file")" | cut -f1)
        [ "$counted" = "$(wc -w <<<"$expected")" ] || problem "$file ${options[*]}: --pages says $counted"
        case " ${options[*]} " in
        *" --fronts "* | *" --backs "*)
            expect_attribute copies 1
            expect_attribute collate "(none)"
            expect_attribute sides one-sided
            ;;
        esac
    done <<'SIDES'
three.txt|1 3|--fronts
three.txt|2 blank|--backs
three.txt|blank 2|--backs --reverse
three.txt|3 1|--fronts --reverse
three.txt|2 blank 2 blank|-n 2 --backs
three.txt|1 3 1 3|-n 2 -o collate=true -o sides=two-sided-long-edge --fronts
three.txt|blank 2 blank 2|-n 2 --backs --reverse
three.txt|3 2 1|--reverse
three.txt|1 2 3|--fronts --blank-backs
three.txt|blank blank blank|--backs --blank-backs
three.txt|3 2 1|--fronts --blank-backs --reverse
one.txt|1|--fronts
one.txt|blank|--backs
four.txt|1 3|--fronts
four.txt|2 4|--backs
four.txt|4 2|--backs --reverse
five.txt|2 4|-P 2-4 --fronts
five.txt|3 blank|-P 2-4 --backs
empty.txt|1|--fronts
empty.txt|blank|--backs
SIDES
    # No page picked: nothing printed, not even a blank back.
    print three.txt -P 5- --backs
    [ "$status" -eq 5 ] || problem "-P beyond the file with --backs: status $status"
    [ -z "$pdf" ] || problem "-P beyond the file with --backs printed $pdf"
    # Two pages a sheet: the sides are the sheets.
    print five.txt -o number-up=2 --fronts
    printed || return 0
    [ "$(page_order)" = "1 2 5 " ] || problem "number-up=2 --fronts: pages $(page_order)"
    print five.txt -o number-up=2 --backs --reverse
    printed || return 0
    [ "$(sides_printed)" = "blank 3" ] || problem "number-up=2 --backs --reverse: $(sides_printed)"
    contains "$(page_text 2)" "four"
}

# The pages in reverse order are the pages in order, each laid out alone
# from the start of the line it begins in: the listing header, the line
# numbers and wrapped lines come out the same, in UTF-16, with CR LF or CR
# alone between lines, and within a line that runs over several pages.
row_reverse_layout() {
    local file options forward count page
    while read -r file options; do
        read -r -a options <<<"$options"
        print "$file" "${options[@]}"
        printed || continue
        count=$(pages_of)
        [ "$count" -ge 3 ] || problem "$file: only $count page(s), too few to tell an order"
        forward=()
        for page in $(seq "$count"); do forward+=("$(page_text "$page")"); done
        print "$file" "${options[@]}" --reverse
        printed || continue
        [ "$(pages_of)" -eq "$count" ] || problem "$file reversed: $(pages_of) pages, not $count"
        for page in $(seq "$count"); do
            [ "$(page_text "$page")" = "${forward[count - page]}" ] ||
                problem "$file ${options[*]} reversed: page $page is not page $((count + 1 - page))"
        done
    done <<'FILES'
numbered.txt --header=listing --line-numbers
utf16.txt --line-numbers --font-size=14
crlf.txt --line-numbers --font-size=24 -o number-up=2
cr.txt --line-numbers
one-line.txt --font-size=16
FILES
}

# The dark part of page N of the job, at 20 pixels an inch, as "LEFT TOP
# RIGHT BOTTOM WIDTH HEIGHT" (the white around it and its size, in pixels),
# or "blank" when the page has none.
inked() {
    pdftoppm -r 20 -gray -singlefile -f "$1" -l "$1" "$pdf" "$work/page"
    local size
    size=$(sed -n 2p "$work/page.pgm")
    tail -c "$((${size% *} * ${size#* }))" "$work/page.pgm" | od -An -v -tu1 |
        awk -v w="${size% *}" -v h="${size#* }" '
        {
            for (i = 1; i <= NF; i++) {
                if ($i < 160) {
                    x = n % w; y = int(n / w)
                    if (!seen || x < l) l = x
                    if (!seen || x > r) r = x
                    if (!seen || y < t) t = y
                    if (!seen || y > b) b = y
                    seen = 1
                }
                n++
            }
        }
        END { if (seen) print l, t, w - 1 - r, h - 1 - b, r - l + 1, b - t + 1; else print "blank" }'
}

# The printed pages, each "picture" or "blank".
pictures_printed() {
    local page list=
    for page in $(seq "$(pages_of)"); do
        if [ "$(inked "$page")" = blank ]; then list+="blank "; else list+="picture "; fi
    done
    printf '%s\n' "${list% }"
}

# An image prints as one page and nothing else on it, as large as it goes
# (its white margins on one axis at most 0.6 inch, what the printer cannot
# reach), its shape kept (ACROSS:DOWN within 5 %) and in the middle, whatever
# its name says and whatever the header and line number options say.
# Landscape turns the page on the paper, so a wide image lies along the
# paper's length.
row_images() {
    local file across down options box counted
    while read -r file across down options; do
        read -r -a options <<<"$options"
        print "$file" "${options[@]}"
        printed || continue
        [ "$(pages_of)" -eq 1 ] || problem "$file ${options[*]}: $(pages_of) pages"
        contains "$said" "(1 page(s))"
        [ -z "$(pdftotext "$pdf" - | tr -d '[:space:]')" ] ||
            problem "$file ${options[*]}: text on the page: $(pdftotext "$pdf" - | head -c 200)"
        read -r -a box <<<"$(inked 1)"
        [ "${box[0]}" != blank ] || { problem "$file ${options[*]}: the page is blank"; continue; }
        awk -v w="${box[4]}" -v h="${box[5]}" -v a="$across" -v d="$down" \
            'BEGIN { r = (w * d) / (h * a); exit !(r > 0.95 && r < 1.05) }' ||
            problem "$file ${options[*]}: $((box[4])) x $((box[5])) pixels, not the shape $across:$down"
        [ $((box[0] - box[2])) -ge -1 ] && [ $((box[0] - box[2])) -le 1 ] &&
            [ $((box[1] - box[3])) -ge -1 ] && [ $((box[1] - box[3])) -le 1 ] ||
            problem "$file ${options[*]}: not in the middle (margins ${box[*]:0:4})"
        { [ "${box[0]}" -le 12 ] && [ "${box[2]}" -le 12 ]; } || { [ "${box[1]}" -le 12 ] && [ "${box[3]}" -le 12 ]; } ||
            problem "$file ${options[*]}: not as large as it goes (margins ${box[*]:0:4})"
        counted=$(bash "$root/scripts/windows/wine.sh" "$exe" -d Gamma "${options[@]}" --pages \
            "$(windows "$work/$file")" | tr -d '\r')
        [ "$counted" = "1	$(windows "$work/$file")" ] || problem "$file ${options[*]}: --pages says $counted"
    done <<'IMAGES'
wide.png 2 1
tall.jpg 1 3
dot.gif 1 1
picture.txt 2 1
wide.png 1 2 -o landscape
tall.jpg 1 3 -o media=A5 --header=listing --line-numbers --font-size=30
IMAGES
}

# An image is one front: --fronts prints it, --backs a blank page, each copy
# a set of its own; the job is one copy on one side. Several pages a sheet
# put it in the first cell. A page list without its one page prints nothing.
row_image_sides() {
    local expected options counted box
    while IFS='|' read -r expected options; do
        read -r -a options <<<"$options"
        print wide.png "${options[@]}"
        printed || continue
        [ "$(pictures_printed)" = "$expected" ] ||
            problem "${options[*]}: printed $(pictures_printed), expected $expected"
        contains "$said" "($(wc -w <<<"$expected") page(s))"
        counted=$(bash "$root/scripts/windows/wine.sh" "$exe" -d Gamma "${options[@]}" --pages \
            "$(windows "$work/wide.png")" | cut -f1 | tr -d '\r')
        [ "$counted" = "$(wc -w <<<"$expected")" ] || problem "${options[*]}: --pages says $counted"
        expect_attribute copies 1
        expect_attribute sides one-sided
    done <<'SIDES'
picture|--fronts
blank|--backs
picture picture|-n 2 -o collate=true --fronts
blank blank|-n 2 -o sides=two-sided-long-edge --backs
blank|--backs --reverse
picture|--fronts --blank-backs --reverse
blank|--backs --blank-backs
SIDES
    # Four pages a sheet: the image is the first, in the sheet's top left
    # quarter.
    print tall.jpg -o number-up=4
    printed || return 0
    read -r -a box <<<"$(inked 1)"
    [ "${box[0]}" != blank ] && [ $((box[0] + box[4])) -le "${box[2]}" ] && [ $((box[1] + box[5])) -le "${box[3]}" ] ||
        problem "number-up=4: the image is not in the top left quarter (${box[*]})"
    print wide.png -P 2-
    [ "$status" -eq 5 ] || problem "-P 2- of an image: status $status"
    contains "$said" "none of its 1 page(s)"
    [ -z "$pdf" ] || problem "-P 2- of an image printed $pdf"
}

# Files the Windows text printer does not print are refused with their
# reason and status before anything reaches the spooler, and the file after
# them still prints; --pages says nothing of them but why.
row_refused_files() {
    local file expected verb words name jobs counted
    while IFS='|' read -r file expected verb words; do
        name=$(windows "$work/$file")
        print next.txt "$name"
        [ "$status" -eq "$expected" ] || problem "$file: status $status, expected $expected: $said"
        contains "$said" "quillmark-print: $verb \"$name\": $words"
        jobs=$(find "$out" -name '*.pdf' | wc -l)
        [ "$jobs" -eq 1 ] || problem "$file: $jobs jobs reached the server"
        [ -n "$pdf" ] && contains "$(pdftotext "$pdf" -)" "the next file"
        counted=0
        bash "$root/scripts/windows/wine.sh" "$exe" -d Gamma --pages "$name" "$(windows "$work/next.txt")" \
            >"$work/stdout" 2>"$work/stderr" || counted=$?
        [ "$counted" -eq "$expected" ] || problem "$file: --pages ended with status $counted"
        counted=$(tr -d '\r' <"$work/stdout")
        [ "$counted" = "1	$(windows "$work/next.txt")" ] || problem "$file: --pages said $counted"
        contains "$(cat "$work/stderr")" "$words"
    done <<'FILES'
doc.pdf|9|cannot print|PDF files are printed on Linux only
doc.ps|9|cannot print|PostScript files are printed on Linux only
scan.tif|9|cannot print|TIFF images are printed on Linux only
cut.png|9|cannot print|the PNG image cannot be read
huge.png|9|cannot print|the PNG image is too large: 30000 x 30000 pixels
huge.gif|9|cannot print|the GIF image is too large: 65535 x 65535 pixels
big.png|1|cannot read|it is larger than 64 MB
FILES
}

# Text named like a picture prints as text.
row_lying_extension() {
    print words.png
    printed || return 0
    local text
    text=$(pdftotext -layout "$pdf" -)
    contains "$text" "plain words in a file named like a picture"
    contains "$text" "words.png"
    contains "$text" "Page 1"
}

row_help() {
    local help
    help=$(bash "$root/scripts/windows/wine.sh" "$exe" --help)
    for option in "-n COPIES" "collate=true" "sides=" "-o landscape" "media=" "-P PAGES" "--font-size=" \
        "--header=plain|listing|none" "--line-numbers" "--cut-lines" "number-up=2|4" "--pages" "--fronts" \
        "--backs" "--blank-backs" "--reverse"; do
        contains "$help" "$option"
    done
}

# Wine sends the job no orientation-requested: the pages are turned in the
# drawing instead (row_landscape). Skipped, with that said, while so.
row_orientation_attribute() {
    print three.txt -o landscape
    printed || return 0
    local got
    got=$(attribute orientation-requested)
    if [ "$got" = "(none)" ]; then
        echo "SKIP: Wine gives the print server's job no orientation-requested attribute for a landscape" \
            "device mode; the pages are drawn turned instead (checked by the row \"landscape\")"
        exit 77
    fi
    [ "$got" = landscape ] || [ "$got" = 4 ] || problem "orientation-requested is $got"
}

rows=("$@")
if [ "${#rows[@]}" -eq 0 ]; then
    rows=(help listing plain "no header" "line numbers" "cut lines" "font size" pages "pages a sheet" "page count"
        copies sides paper landscape "fronts and backs" "reverse layout" images "image sides" "refused files"
        "lying extension")
fi
for row in "${rows[@]}"; do
    before=$fails
    "row_${row// /_}"
    if [ "$fails" -eq "$before" ]; then echo "PASS: $row"; fi
done
[ "$fails" -eq 0 ] || { echo "$fails check(s) failed" >&2; exit 1; }
