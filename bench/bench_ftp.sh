#!/bin/bash
# Download and upload speed of pagewright-cli against curl over FTP, FTP over explicit TLS and
# SFTP, both tools talking to the same local server: scripts/ftp-server.py for FTP, the
# system's vsftpd with a certificate made here for FTPS, scripts/sftp-server.py for SFTP.
# Per protocol the two tools take turns on: a download into a new file, a download that
# replaces an existing file, and an upload; each RUNS times per tool, and the medians are
# compared. Both tools trust the server the same way (a pinned fingerprint for pagewright-cli,
# -k for curl). FTP and FTPS run passive.
#
#   bench/bench_ftp.sh [PAGEWRIGHT_CLI] [SIZE_MB] [RUNS] [PROTOCOLS]
#
# PAGEWRIGHT_CLI defaults to build/release/src/cli/pagewright-cli (what `make build` makes),
# SIZE_MB to 300, RUNS to 5, PROTOCOLS to "ftp ftps sftp". The test files live in a temporary
# folder that is removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$here/build/release/src/cli/pagewright-cli}"
size_mb="${2:-300}"
runs="${3:-5}"
protocols="${4:-ftp ftps sftp}"

[ -x "$cli" ] || { echo "no pagewright-cli at $cli (build it in Release first)" >&2; exit 1; }
command -v curl > /dev/null || { echo "curl is not installed" >&2; exit 1; }

work="$(mktemp -d)"
server_pid=""
stop_server() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2> /dev/null || true
        wait "$server_pid" 2> /dev/null || true
    fi
    server_pid=""
}
cleanup() { stop_server; rm -rf "$work"; }
trap cleanup EXIT

mkdir -p "$work/root" "$work/local"
chmod 755 "$work" "$work/root"
head -c "$((size_mb * 1024 * 1024))" /dev/urandom > "$work/root/big.bin"
chmod 644 "$work/root/big.bin"
cp "$work/root/big.bin" "$work/local/big.bin"

# Each start_* sets: url (of the served root, no trailing slash), pw_opts and curl_opts.
start_ftp() {
    coproc FTP { exec /usr/bin/python3 "$here/scripts/ftp-server.py" --root "$work/root" --port 0; }
    server_pid=$FTP_PID
    local word port
    read -r -t 20 word port <&"${FTP[0]}"
    [ "$word" = "PORT" ] || { echo "the FTP server did not start" >&2; exit 1; }
    url="ftp://127.0.0.1:$port"; pw_opts=(); curl_opts=()
}

start_ftps() {
    [ -x /usr/sbin/vsftpd ] || { echo "vsftpd is not installed" >&2; exit 1; }
    local tls="$work/tls" port
    mkdir -p "$tls/empty"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tls/key.pem" -out "$tls/cert.pem" \
        -days 2 -subj /CN=pagewright-bench 2> /dev/null
    local fingerprint
    fingerprint=$(openssl x509 -noout -fingerprint -sha256 -in "$tls/cert.pem" | cut -d= -f2)
    port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    # The same setup as the tests' TLS server: vsftpd as this user, anonymous logins that may
    # write, paths named by their full local path.
    cat > "$tls/vsftpd.conf" <<CONF
background=NO
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
run_as_launching_user=YES
seccomp_sandbox=NO
local_enable=NO
anonymous_enable=YES
anon_root=$work/root
no_anon_password=NO
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_umask=022
anon_world_readable_only=NO
ssl_enable=YES
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
rsa_cert_file=$tls/cert.pem
rsa_private_key_file=$tls/key.pem
pasv_address=127.0.0.1
secure_chroot_dir=$tls/empty
CONF
    /usr/sbin/vsftpd "$tls/vsftpd.conf" > /dev/null 2>&1 &
    server_pid=$!
    for _ in $(seq 100); do
        (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null && break
        sleep 0.1
    done
    url="ftpes://127.0.0.1:$port$work/root"
    pw_opts=(--accept-fingerprint "$fingerprint")
    curl_opts=(--ssl-reqd -k)
}

start_sftp() {
    coproc SFTP {
        exec /usr/bin/python3 "$here/scripts/sftp-server.py" --root "$work/root" \
            --host-key "$work/host_key" 2> /dev/null
    }
    server_pid=$SFTP_PID
    local word fingerprint port
    read -r -t 30 word fingerprint <&"${SFTP[0]}"
    read -r -t 30 word port <&"${SFTP[0]}"
    [ "$word" = "PORT" ] || { echo "the SFTP server did not start" >&2; exit 1; }
    url="sftp://tester:secret@127.0.0.1:$port"
    pw_opts=(--accept-fingerprint "$fingerprint")
    curl_opts=(-k)
}

now() { date +%s.%N; }
# Runs a command and prints the seconds it took.
timed() {
    local start end
    start=$(now)
    "$@" > /dev/null
    end=$(now)
    echo "$end - $start" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ratio() { echo "$1 / $2" | bc -l; }
same() { cmp -s "$1" "$2" || { echo "$3 differs" >&2; exit 1; }; }

printf 'file %d MB, %d runs each, median seconds (ratio = pagewright-cli / curl)\n' "$size_mb" "$runs"
for protocol in $protocols; do
    "start_$protocol"
    # curl takes the scheme ftp:// for explicit TLS, and "%2F" for a path from the top.
    curl_url="${url/#ftpes:/ftp:}"
    [ "$protocol" = ftps ] && curl_url="${curl_url/$work//%2F${work#/}}"
    declare -a pw_new=() curl_new=() pw_rep=() curl_rep=() pw_put=() curl_put=()
    got="$work/local/got.bin"
    for ((i = 0; i < runs; i++)); do
        new_pw() { rm -f "$got"; pw_new+=("$(timed "$cli" ftp get "$url/big.bin" "$got" "${pw_opts[@]}")"); same "$work/root/big.bin" "$got" download; }
        new_curl() { rm -f "$got"; curl_new+=("$(timed curl -sS --fail "${curl_opts[@]}" -o "$got" "$curl_url/big.bin")"); same "$work/root/big.bin" "$got" "curl download"; }
        # A download over the file the last one left.
        rep_pw() { pw_rep+=("$(timed "$cli" ftp get "$url/big.bin" "$got" "${pw_opts[@]}")"); same "$work/root/big.bin" "$got" "replacing download"; }
        rep_curl() { curl_rep+=("$(timed curl -sS --fail "${curl_opts[@]}" -o "$got" "$curl_url/big.bin")"); same "$work/root/big.bin" "$got" "curl download"; }
        put_pw() { rm -f "$work/root/up.bin"; pw_put+=("$(timed "$cli" ftp put "$work/local/big.bin" "$url/up.bin" "${pw_opts[@]}")"); same "$work/local/big.bin" "$work/root/up.bin" upload; }
        put_curl() { rm -f "$work/root/up.bin"; curl_put+=("$(timed curl -sS --fail "${curl_opts[@]}" -T "$work/local/big.bin" "$curl_url/up.bin")"); same "$work/local/big.bin" "$work/root/up.bin" "curl upload"; }
        # Alternate which tool goes first, so that warm caches favour neither.
        if ((i % 2 == 0)); then
            new_pw; new_curl; rep_pw; rep_curl; put_pw; put_curl
        else
            new_curl; new_pw; rep_curl; rep_pw; put_curl; put_pw
        fi
    done
    rm -f "$got" "$work/root/up.bin"
    stop_server
    for op in new rep put; do
        declare -n mine="pw_$op" theirs="curl_$op"
        m=$(median "${mine[@]}"); c=$(median "${theirs[@]}")
        case $op in new) what="download, new file" ;; rep) what="download, replacing" ;; put) what="upload" ;; esac
        printf '%-5s %-20s pagewright-cli %7.3f  curl %7.3f  ratio %.3f\n' "$protocol" "$what" "$m" "$c" "$(ratio "$m" "$c")"
        unset -n mine theirs
    done
done
