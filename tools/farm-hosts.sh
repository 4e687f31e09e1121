# Sourced by ./render-film and tools/farm-setup: the hosts file and the sshlogins in it.
# A line: user@host or a GNU parallel sshlogin ("ssh -p 2222 user@host", "4/user@host"), then
# optionally the absolute path of the repository on that host (default: the same path as here,
# $top); # starts a comment.

# Fills the arrays farm_logins and farm_folders from the file; fails with a message.
read_farm_hosts() {
  local file=$1 line folder login
  local -a words
  farm_logins=()
  farm_folders=()
  [ -r "$file" ] || { echo "cannot read the hosts file $file" >&2; return 1; }
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    read -r -a words <<<"$line" || true
    [ ${#words[@]} -gt 0 ] || continue
    folder=$top
    if [ ${#words[@]} -gt 1 ] && [[ ${words[-1]} == /* ]]; then
      folder=${words[-1]}
      unset 'words[-1]'
    fi
    login="${words[*]}"
    # The login and the folder go into commands that the hosts' shells read.
    if [[ $login == *[\'\"\`\$\\]* || $folder == *[\'\"\`\$\\]* ]]; then
      echo "quotes, \$ and \\ are not allowed in the hosts file: $line" >&2
      return 1
    fi
    farm_logins+=("$login")
    farm_folders+=("$folder")
  done <"$file"
  [ ${#farm_logins[@]} -gt 0 ] || { echo "no hosts in $file" >&2; return 1; }
}

# The sshlogin without GNU parallel's job count ("4/user@host" -> "user@host").
farm_login_name() {
  if [[ $1 =~ ^[0-9]+/ ]]; then echo "${1#*/}"; else echo "$1"; fi
}

# Runs a command on a host: farm_ssh LOGIN COMMAND. Never asks for a password, and gives up
# on a host that does not answer.
farm_ssh() {
  local -a words
  read -r -a words <<<"$(farm_login_name "$1")"
  [ ${#words[@]} -gt 1 ] || words=(ssh "${words[@]}")
  "${words[@]:0:${#words[@]}-1}" -o BatchMode=yes -o ConnectTimeout=20 "${words[-1]}" "$2"
}
