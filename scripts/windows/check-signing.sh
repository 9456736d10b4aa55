#!/usr/bin/env bash
# scripts/windows/check-signing.sh EXE
# Checks the release's signing step on EXE (the built, unsigned program)
# with throw-away certificates made here: a signature that verifies against
# its certificate, a changed byte that makes it fail, the signature removed
# giving back the unsigned bytes; and a wrong password, a missing
# certificate or password file and a certificate not made for code, each
# refused with its own message, leaving the exe as it was and no release
# folder behind. Prints what failed; exit status 1 if anything did.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/windows/check-signing.sh EXE" >&2; exit 2; }
exe=$(realpath "$1")
cd "$(dirname "$0")/../.."
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
failed() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# cert NAME EXTENDED_KEY_USAGE: NAME.pem and NAME.p12, whose password is
# the first line of the file password
printf 'throw-away password\n' >password
cert() {
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 2 \
        -subj "/CN=Quorvane test signer $1" -addext "keyUsage=digitalSignature" \
        -addext "extendedKeyUsage=$2" 2>/dev/null
    openssl pkcs12 -export -inkey "$1.key" -in "$1.pem" -out "$1.p12" -passout file:password
}
cert signer codeSigning
cert server serverAuth
printf 'not the password\n' >wrong-password
# a release built with a certificate: its unsigned self
if osslsigncode extract-signature -in "$exe" -out signature.der >/dev/null 2>&1; then
    osslsigncode remove-signature -in "$exe" -out unsigned.exe >/dev/null
else
    cp "$exe" unsigned.exe
fi

mkdir signed
cp unsigned.exe signed/qvn_installer.exe
if ! QVN_SIGN_PKCS12=signer.p12 QVN_SIGN_PASSWORD_FILE=password QVN_SIGN_CAFILE=signer.pem \
        "$root/scripts/windows/sign.sh" signed/qvn_installer.exe >sign.txt 2>&1; then
    failed "signing with a code-signing certificate: $(cat sign.txt)"
else
    osslsigncode verify -CAfile signer.pem -in signed/qvn_installer.exe >verify.txt 2>&1 ||
        failed "the signed exe does not verify: $(tail -n 3 verify.txt)"
    osslsigncode verify -CAfile server.pem -in signed/qvn_installer.exe >/dev/null 2>&1 &&
        failed "the signed exe verifies against a certificate that did not sign it"
    # one byte of the program's code, far from the headers and the signature
    cp signed/qvn_installer.exe changed.exe
    size=$(stat -c %s changed.exe)
    printf '\x5a' | dd of=changed.exe bs=1 seek=$((size / 3)) conv=notrunc status=none
    cmp -s changed.exe signed/qvn_installer.exe && failed "the byte to change already held 0x5a"
    osslsigncode verify -CAfile signer.pem -in changed.exe >/dev/null 2>&1 &&
        failed "an exe changed after signing still verifies"
    osslsigncode remove-signature -in signed/qvn_installer.exe -out removed.exe >/dev/null 2>&1 ||
        failed "osslsigncode remove-signature refuses the signed exe"
    cmp -s removed.exe unsigned.exe ||
        failed "the signed exe without its signature is not the unsigned exe"
fi

# name | certificate | password file | what the message must say
cases=(
    "wrong password|signer.p12|wrong-password|wrong password"
    "missing certificate file|absent.p12|password|does not exist"
    "missing password file|signer.p12|absent-password|does not exist"
    "certificate not for code|server.p12|password|not made for signing code"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name p12 pass expected <<<"$row"
    rm -rf case && mkdir case
    cp unsigned.exe case/qvn_installer.exe
    status=0
    QVN_SIGN_PKCS12=$p12 QVN_SIGN_PASSWORD_FILE=$pass QVN_SIGN_CAFILE=signer.pem \
        "$root/scripts/windows/sign.sh" case/qvn_installer.exe >out.txt 2>&1 || status=$?
    [ "$status" -ne 0 ] || failed "$name: signing succeeded"
    grep -q "$expected" out.txt || failed "$name: the message does not say '$expected': $(cat out.txt)"
    cmp -s case/qvn_installer.exe unsigned.exe || failed "$name: the exe changed"
    [ "$(ls -A case)" = qvn_installer.exe ] || failed "$name: left behind: $(ls -A case)"
done

# the whole packaging step stops at a failed signing and leaves no release
status=0
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct) QVN_SIGN_PKCS12=signer.p12 QVN_SIGN_PASSWORD_FILE=wrong-password \
    "$root/scripts/windows/package.sh" "$work/dist" >out.txt 2>&1 || status=$?
[ "$status" -ne 0 ] || failed "packaging with a wrong password succeeded"
grep -q "wrong password" out.txt || failed "packaging with a wrong password does not say so: $(cat out.txt)"
[ ! -e "$work/dist" ] || failed "packaging with a wrong password left $(ls -A "$work/dist")"

if [ "$failures" -ne 0 ]; then
    echo "check-signing.sh: $failures failed" >&2
    exit 1
fi
echo "check-signing.sh: signing checks passed"
