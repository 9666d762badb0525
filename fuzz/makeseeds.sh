#!/usr/bin/env bash
# Builds the reader targets' seed corpus: images of a small tree made by
# bench/mkimage in every file-system choice, in the sparse input form; and,
# given a second folder, the source-image target's seeds: a few of those
# images as plain image files, cut at many lengths (inside the system
# area, the volume descriptors, the UDF anchor, the tree, one byte short),
# so that the check of a data image against its own recorded size meets
# every kind of cut.
#   makeseeds.sh MKIMAGE SEEDIMAGE OUTPUT_FOLDER [CUT_IMAGES_FOLDER]
set -euo pipefail
mkimage=$1 seedimage=$2 out=$3 cuts=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/Photos/2024" "$tree/a/b/c/d/e/f/g/h/i/j" "$tree/empty"
printf 'hello\n' >"$tree/readme.txt"
printf 'a name longer than any ISO 9660 level 1 name\n' >"$tree/Photos/A rather long file name.jpeg"
head -c 5000 /dev/zero | tr '\0' 'x' >"$tree/Photos/2024/five thousand.bin"
printf 'deep\n' >"$tree/a/b/c/d/e/f/g/h/i/j/deep.txt"
head -c 2048 /dev/zero | tr '\0' 'B' >"$work/boot.img"
mkdir -p "$out"
rm -f "$out"/*.seed
make() {
  local name=$1
  shift
  "$mkimage" "$@" --label SEED "$tree" "$work/$name.img" >/dev/null
  "$seedimage" "$work/$name.img" "$out/$name.seed"
}
make iso-level1 --level 1 --no-joliet
make iso-joliet --level 2
make iso-romeo --level romeo --suffix
make rockridge --rock-ridge
make eltorito --boot "$work/boot.img"
for v in 102 150 200 201 250 260; do
  make "udf$v" --kind udf --udf "$v"
done
make udf150-virtual --kind udf --udf 150 --partition virtual
make udf201-virtual --kind udf --udf 201 --partition virtual
make udf150-sparable --kind udf --udf 150 --partition sparable
make udf250-sparable --kind udf --udf 250 --partition sparable
make bridge102 --kind bridge --udf 102 --rock-ridge
make bridge260 --kind bridge --udf 260
# Crafted media whose folders list one folder many times over, eight levels
# deep, on a medium that claims a DVD's size.
for t in iso joliet rockridge; do
  "$seedimage" --fan-out "$t" "$out/fanout-$t.seed"
done
for v in 201 250; do
  "$seedimage" --fan-out-udf "$work/udf$v.img" "$out/fanout-udf$v.seed"
done

[ -n "$cuts" ] || exit 0
mkdir -p "$cuts"
rm -f "$cuts"/*.seed
for name in iso-joliet rockridge udf102 udf250 bridge260; do
  img=$work/$name.img
  size=$(stat -c %s "$img")
  for cut in $((16 * 2048)) $((16 * 2048 + 100)) $((17 * 2048)) $((18 * 2048)) $((19 * 2048)) $((20 * 2048)) \
             $((32 * 2048)) $((256 * 2048)) $((256 * 2048 + 512)) $((257 * 2048)) $((258 * 2048)) \
             $((size / 2)) $((size - 2048)) $((size - 1)) "$size"; do
    [ "$cut" -le "$size" ] || continue
    # The first byte picks the target's form: even, one image file.
    { printf '\0'; head -c "$cut" "$img"; } >"$cuts/$name-$cut.seed"
  done
done
