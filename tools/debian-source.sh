# Sourced by the Windows build scripts: debian_source NAME=VERSION DIR unpacks
# Debian's source package into DIR through a private apt configuration with
# deb-src entries for the archives the system's apt already uses, updated once
# per run that needs a source. The system's apt configuration is left untouched.
# The caller sets apt_dir, the folder that private configuration lives in.
apt_updated=
debian_source() {
  local package=$1 dir=$2
  local apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
                     -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
  if [ -z "$apt_updated" ]; then
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/sources.list"
    for sources in /etc/apt/sources.list.d/*.sources; do
      [ -f "$sources" ] && sed 's/^Types: deb$/Types: deb-src/' "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/sources.list"
    fi
    apt-get "${apt_options[@]}" -qq update
    apt_updated=1
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && apt-get "${apt_options[@]}" -qq source "$package" >/dev/null)
}
