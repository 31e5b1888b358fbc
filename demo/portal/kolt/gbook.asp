<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>留言板</title>
</head>
<body style="margin:0;background:#1f1f1f;color:#e9ebee;font-size:12px">
<div style="padding:8px 12px">
<p>想看什么片子？给我们留言。</p>
<form action="/kolt/gbook.asp" method="get">
<p>称呼：<input name="name" size="20"></p>
<p>留言：<input name="text" size="50"></p>
<p><input type="submit" value="提交"></p>
</form>
<p>最新留言：暂无。</p>
</div>
</body>
</html>
