#!/usr/bin/env bash
# scripts/windows/sign.sh EXE
# Signs EXE in place with osslsigncode (Authenticode, SHA-256) and verifies
# the signature it made. The certificate: QVN_SIGN_PKCS12, a .pfx/.p12 file;
# its password: the first line of the file QVN_SIGN_PASSWORD_FILE (never on
# a command line, where other users see it in the process list). Optional:
# QVN_SIGN_URL, a web address put in the signature; QVN_SIGN_TIMESTAMP_URL,
# an RFC 3161 time stamp server; QVN_SIGN_CAFILE, the root certificates to
# verify against (default: the system's).
# On any failure EXE is left as it was and the exit status is 1.
set -euo pipefail

fail() {
    echo "sign.sh: $*" >&2
    exit 1
}

[ $# -eq 1 ] || { echo "usage: scripts/windows/sign.sh EXE" >&2; exit 2; }
exe=$1
[ -f "$exe" ] || fail "no file to sign: $exe"
pkcs12=${QVN_SIGN_PKCS12:-}
password_file=${QVN_SIGN_PASSWORD_FILE:-}
[ -n "$pkcs12" ] || fail "QVN_SIGN_PKCS12 does not name a certificate file"
[ -f "$pkcs12" ] && [ -r "$pkcs12" ] || fail "the certificate file QVN_SIGN_PKCS12=$pkcs12 does not exist or cannot be read"
[ -n "$password_file" ] || fail "QVN_SIGN_PASSWORD_FILE does not name the file holding the certificate's password"
[ -f "$password_file" ] && [ -r "$password_file" ] ||
    fail "the password file QVN_SIGN_PASSWORD_FILE=$password_file does not exist or cannot be read"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# osslsigncode signs with a certificate it cannot use for code and then only
# says "Failed" when verifying: look at the certificate first
if ! openssl pkcs12 -in "$pkcs12" -passin "file:$password_file" -nokeys -clcerts -out "$work/cert.pem" 2>"$work/openssl.txt" &&
   ! openssl pkcs12 -legacy -in "$pkcs12" -passin "file:$password_file" -nokeys -clcerts -out "$work/cert.pem" 2>>"$work/openssl.txt"; then
    if grep -qi "mac verify\|invalid password" "$work/openssl.txt"; then
        fail "wrong password for $pkcs12 (the first line of $password_file)"
    fi
    fail "cannot read $pkcs12 as a PKCS#12 certificate: $(head -n 1 "$work/openssl.txt")"
fi
[ -s "$work/cert.pem" ] || fail "$pkcs12 holds no certificate with its key"
subject=$(openssl x509 -in "$work/cert.pem" -noout -subject -nameopt oneline)
subject=${subject#subject=}
usage=$(openssl x509 -in "$work/cert.pem" -noout -ext extendedKeyUsage 2>/dev/null || true)
if ! grep -q "Code Signing" <<<"$usage"; then
    fail "the certificate of $pkcs12 ($subject) is not made for signing code (its extended key usage lacks Code Signing)"
fi
openssl x509 -in "$work/cert.pem" -noout -checkend 0 >/dev/null ||
    fail "the certificate of $pkcs12 ($subject) has expired"

args=(sign -pkcs12 "$pkcs12" -readpass "$password_file" -h sha256 -n "Quorvane Installer")
[ -z "${QVN_SIGN_URL:-}" ] || args+=(-i "$QVN_SIGN_URL")
if [ -n "${QVN_SIGN_TIMESTAMP_URL:-}" ]; then
    args+=(-ts "$QVN_SIGN_TIMESTAMP_URL")
else
    echo "sign.sh: no time stamp (QVN_SIGN_TIMESTAMP_URL is not set): the signature stops being valid when the certificate expires"
fi
osslsigncode "${args[@]}" -in "$exe" -out "$work/signed.exe" >"$work/sign.txt" 2>&1 ||
    fail "osslsigncode could not sign $exe: $(grep -v '^$' "$work/sign.txt" | head -n 3 | tr '\n' ' ')"

verify=(verify -in "$work/signed.exe")
[ -z "${QVN_SIGN_CAFILE:-}" ] || verify+=(-CAfile "$QVN_SIGN_CAFILE")
osslsigncode "${verify[@]}" >"$work/verify.txt" 2>&1 ||
    fail "the signature made does not verify: $(grep -i 'fail\|error' "$work/verify.txt" | head -n 3 | tr '\n' ' ')"

# a rename, so EXE is never half-written
cp "$work/signed.exe" "$exe.signing"
mv -f "$exe.signing" "$exe"
echo "sign.sh: signed $exe as $subject"
