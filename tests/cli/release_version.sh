# The version is written once, in CMakeLists.txt, and --version says it: the files that name it
# again for the package (the manual pages' headers, the AppStream metadata's newest release and
# the Debian changelog's first entry) must name the same, so a new version cannot leave one behind.
MIRT=$1
. "$(dirname "$0")/common.bash"
dist=$(cd "$(dirname "$0")/../../dist" && pwd)

version=$("$MIRT" --version | awk '{ print $2 }')
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "mirt --version gave '$("$MIRT" --version)'"

for page in man/mirt.6 man/mirt-assets.1; do
  header=$(sed -n '/^\.TH /{p;q}' "$dist/$page")
  [[ $header == *"\"mirt $version\""* ]] || fail "$page's header names another version: $header"
done
release=$(grep -m1 -o '<release version="[^"]*"' "$dist/org.example.mirt.metainfo.xml")
[ "$release" = "<release version=\"$version\"" ] ||
  fail "the metainfo's newest release is not $version: $release"
entry=$(head -n 1 "$dist/changelog")
[[ $entry == "mirt ($version) "* ]] || fail "the changelog's first entry is not $version: $entry"
