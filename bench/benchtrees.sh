# shellcheck shell=bash
# Source trees for the hand-run image benchmarks, generated once and kept
# between runs (a ".done-*" marker records a complete tree). Sourced by the
# benchmark scripts; not run on its own.

# make_small DIR N: N small files of random content (100 to 4000 bytes), a
# thousand to a folder; the same tree on every run.
make_small() {
    local dir=$1 n=$2
    [ -f "$dir/.done-$n" ] && return
    rm -rf "$dir"; mkdir -p "$dir"
    python3 - "$dir" "$n" <<'PY'
import os, random, sys
root, n = sys.argv[1], int(sys.argv[2])
random.seed(1)
per = 1000
for i in range(n):
    d = os.path.join(root, 'dir%04d' % (i // per))
    if i % per == 0:
        os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, 'file_%06d.txt' % i), 'wb') as f:
        f.write(os.urandom(random.randint(100, 4000)))
PY
    touch "$dir/.done-$n"
}

# make_big DIR N MB: N files of MB mebibytes each.
make_big() {
    local dir=$1 n=$2 mb=$3
    [ -f "$dir/.done-$n-$mb" ] && return
    rm -rf "$dir"; mkdir -p "$dir"
    for i in $(seq 1 "$n"); do
        # Incompressible data, generated quickly (openssl ends on a broken pipe).
        (set +o pipefail; openssl enc -aes-128-ctr -pass pass:"corvanth$i" -nosalt -pbkdf2 < /dev/zero 2>/dev/null \
            | head -c "$((mb * 1024 * 1024))" > "$dir/big$i.bin")
        [ "$(stat -c %s "$dir/big$i.bin")" -eq "$((mb * 1024 * 1024))" ] || { echo "cannot generate $dir/big$i.bin"; exit 1; }
    done
    touch "$dir/.done-$n-$mb"
}
