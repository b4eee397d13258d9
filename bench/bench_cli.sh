#!/usr/bin/env bash
# Figures for kistana-cli, run on demand:
#   - add and get of 10,000 files of 4 KB, and of one 2 GB file, against cp -r plus sync and against 7z with a
#     password, encrypted headers and no compression (7z a -p -mhe=on -mx=0 / 7z x), on the same data in the same run;
#   - check of a 2 GB container holding 10,000 files against SQLite's PRAGMA integrity_check alone (bench_check).
# Usage: bench/bench_cli.sh BUILD-FOLDER DATA-FOLDER   (the data folder is emptied and removed at the end)
# Needs p7zip-full. Every kistana-cli run ends with its data on disk; cp and 7z are followed by sync so they do too.
set -euo pipefail
build=$(realpath "$1")
data=$2
cli=$build/src/kistana-cli
check=$build/bench/bench_check
command -v 7z >/dev/null || { echo "7z is missing: apt-get install p7zip-full" >&2; exit 2; }
[ -x "$cli" ] && [ -x "$check" ] || { echo "build kistana-cli and bench_check first" >&2; exit 2; }

mkdir -p "$data"
data=$(realpath "$data")
trap 'rm -rf "$data"' EXIT
cd "$data"
password="bench password"
printf '%s\n' "$password" > pw
export XDG_CONFIG_HOME=$data/config XDG_RUNTIME_DIR=$data/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Seconds a command takes, with the file system flushed before the clock starts.
timed() {
    sync
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
synced() { "$@" && sync; }

# 10,000 files of 4 KB in 100 folders.
make_small() {
    mkdir -p small
    for f in $(seq 1 100); do
        mkdir -p "small/folder $f"
        for i in $(seq 1 100); do head -c 4096 /dev/urandom > "small/folder $f/file $i.bin"; done
    done
}
make_big() { mkdir -p big && head -c 2000000000 /dev/urandom > big/big.bin; }

# One row of figures for the data set in folder $1.
compare() {
    local set=$1
    rm -f box.kst archive.7z && rm -rf out
    "$cli" new --password-file pw box.kst
    local add get cp7 x7 cpr
    add=$(timed "$cli" add --password-file pw box.kst "$set")
    get=$(timed "$cli" get --password-file pw box.kst "$set" --to out)
    diff -r "$set" "out/$set"
    rm -rf out box.kst
    cpr=$(timed synced cp -r "$set" out)
    rm -rf out
    cp7=$(timed synced 7z a -p"$password" -mhe=on -mx=0 archive.7z "$set")
    x7=$(timed synced 7z x -p"$password" -oout archive.7z)
    rm -rf out archive.7z
    printf '%-22s kistana-cli add %7.2f s  get %7.2f s | cp -r+sync %7.2f s | 7z a %7.2f s  7z x %7.2f s\n' \
        "$set" "$add" "$get" "$cpr" "$cp7" "$x7"
}

echo "making the data in $data ..."
make_small
compare small
make_big
compare big
rm -rf big

# A 2 GB container of 10,000 files of 200 KB.
echo "making the container for check ..."
mkdir -p check
head -c 2000000000 /dev/urandom | split -b 200000 -a 5 - check/part-
"$cli" new --password-file pw box.kst
"$cli" add --password-file pw box.kst check >/dev/null
rm -rf check
"$check" box.kst pw
